#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/FrameworkScene.h"
#include "framework/core/EventBrain.h"
#include "framework/core/Handler.h"

namespace fwtest {
namespace {

using Vandrel::Core::EventBrain;
using Vandrel::Core::Handler;

// Subscribers that write "<name>.<operation>" to a shared tape, so the tape shows who was called, in
// which order, and therefore which of two equal pairs an unsubscription removed.
struct Recorder {
  std::string name;
  std::vector<std::string>* tape;
  std::function<void()> duringA;  // run inside A, to change subscriptions mid-raise

  void A() {
    tape->push_back(name + ".A");
    if (duringA) duringA();
  }
  void B() { tape->push_back(name + ".B"); }
};

class HandlerTest : public ::testing::Test {
 protected:
  std::vector<std::string> tape;
  Recorder x{"x", &tape, {}};
  Recorder y{"y", &tape, {}};
  Handler handler;

  std::vector<std::string> RaiseAndTake() {
    tape.clear();
    handler.Raise();
    return tape;
  }
};

TEST_F(HandlerTest, RaisingAnEmptyHandlerCallsNothing) {
  EXPECT_TRUE(RaiseAndTake().empty());
  EXPECT_TRUE(handler.empty());
}

TEST_F(HandlerTest, CallsSubscribersInSubscriptionOrder) {
  handler.Subscribe(&y, &Recorder::B);
  handler.Subscribe(&x, &Recorder::A);
  handler.Subscribe(&y, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"y.B", "x.A", "y.A"}));
  // Raising does not consume anything.
  EXPECT_EQ(RaiseAndTake(), (Lines{"y.B", "x.A", "y.A"}));
}

TEST_F(HandlerTest, ADuplicatePairIsCalledEachTime) {
  handler.Subscribe(&x, &Recorder::A);
  handler.Subscribe(&x, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "x.A"}));
  EXPECT_EQ(handler.subscriberCount(), 2u);
}

// Subscriptions, then one unsubscription, then what a raise calls. Recorders are "x" and "y",
// operations "A" and "B".
struct UnsubscribeCase {
  const char* label;
  friend void PrintTo(const UnsubscribeCase& c, std::ostream* os) { *os << c.label; }
  std::vector<std::pair<char, char>> subscribe;
  std::pair<char, char> unsubscribe;
  Lines expected;
};

class HandlerUnsubscribe : public HandlerTest, public ::testing::WithParamInterface<UnsubscribeCase> {
 protected:
  Recorder* Target(char who) { return who == 'x' ? &x : &y; }
  static void (Recorder::*Op(char op))() { return op == 'A' ? &Recorder::A : &Recorder::B; }
};

TEST_P(HandlerUnsubscribe, RemovesTheLastEqualPairOnly) {
  const UnsubscribeCase& c = GetParam();
  for (auto [who, op] : c.subscribe) handler.Subscribe(Target(who), Op(op));
  handler.Unsubscribe(Target(c.unsubscribe.first), Op(c.unsubscribe.second));
  EXPECT_EQ(RaiseAndTake(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerUnsubscribe,
    ::testing::Values(
        // Of the two x.A the later one goes, so the one left still comes before x.B.
        UnsubscribeCase{"LastOfTwo", {{'x', 'A'}, {'x', 'B'}, {'x', 'A'}}, {'x', 'A'}, {"x.A", "x.B"}},
        UnsubscribeCase{"LastOfThree",
                        {{'x', 'A'}, {'y', 'B'}, {'x', 'A'}, {'y', 'A'}, {'x', 'A'}},
                        {'x', 'A'},
                        {"x.A", "y.B", "x.A", "y.A"}},
        UnsubscribeCase{"OnlyOne", {{'y', 'B'}, {'x', 'A'}, {'y', 'A'}}, {'x', 'A'}, {"y.B", "y.A"}},
        // Same operation on another target, or another operation on the same target, is not equal.
        UnsubscribeCase{"OtherTargetKept", {{'x', 'A'}, {'y', 'A'}}, {'y', 'A'}, {"x.A"}},
        UnsubscribeCase{"OtherOperationKept", {{'x', 'A'}, {'x', 'B'}}, {'x', 'B'}, {"x.A"}},
        UnsubscribeCase{"AbsentTargetChangesNothing", {{'x', 'A'}, {'x', 'B'}}, {'y', 'A'}, {"x.A", "x.B"}},
        UnsubscribeCase{
            "AbsentOperationChangesNothing", {{'x', 'A'}, {'y', 'A'}}, {'x', 'B'}, {"x.A", "y.A"}},
        UnsubscribeCase{"EmptyHandler", {}, {'x', 'A'}, {}}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(HandlerTest, UnsubscribingEveryPairLeavesItEmpty) {
  handler.Subscribe(&x, &Recorder::A);
  handler.Subscribe(&x, &Recorder::A);
  handler.Unsubscribe(&x, &Recorder::A);
  handler.Unsubscribe(&x, &Recorder::A);
  handler.Unsubscribe(&x, &Recorder::A);  // one more than there were
  EXPECT_TRUE(handler.empty());
  EXPECT_TRUE(RaiseAndTake().empty());
}

TEST_F(HandlerTest, UnsubscribingALaterSubscriberDuringARaiseTakesEffectNextRaise) {
  Recorder z{"z", &tape, {}};
  x.duringA = [&] { handler.Unsubscribe(&z, &Recorder::B); };
  handler.Subscribe(&x, &Recorder::A);
  handler.Subscribe(&y, &Recorder::B);
  handler.Subscribe(&z, &Recorder::B);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "y.B", "z.B"}));
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "y.B"}));
}

TEST_F(HandlerTest, UnsubscribingItselfDuringARaiseStillCallsTheRest) {
  x.duringA = [&] { handler.Unsubscribe(&x, &Recorder::A); };
  handler.Subscribe(&x, &Recorder::A);
  handler.Subscribe(&y, &Recorder::B);
  handler.Subscribe(&y, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "y.B", "y.A"}));
  EXPECT_EQ(RaiseAndTake(), (Lines{"y.B", "y.A"}));
}

TEST_F(HandlerTest, UnsubscribingAnEarlierSubscriberDuringARaiseDoesNotShiftTheRest) {
  // y.A, called second, removes x.B, called first; the raise must not skip or repeat anyone.
  y.duringA = [&] { handler.Unsubscribe(&x, &Recorder::B); };
  handler.Subscribe(&x, &Recorder::B);
  handler.Subscribe(&y, &Recorder::A);
  handler.Subscribe(&x, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.B", "y.A", "x.A"}));
  EXPECT_EQ(RaiseAndTake(), (Lines{"y.A", "x.A"}));
}

TEST_F(HandlerTest, ASubscriberAddedDuringARaiseIsFirstCalledOnTheNextRaise) {
  bool added = false;
  x.duringA = [&] {
    if (added) return;
    added = true;
    handler.Subscribe(&y, &Recorder::B);
  };
  handler.Subscribe(&x, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A"}));
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "y.B"}));
}

TEST_F(HandlerTest, ARaiseInsideARaiseSeesTheChangesMadeSoFar) {
  // The outer raise keeps its list; the nested one starts later and sees y.B already added.
  bool nested = false;
  x.duringA = [&] {
    if (nested) return;
    nested = true;
    handler.Subscribe(&y, &Recorder::B);
    handler.Raise();
  };
  handler.Subscribe(&x, &Recorder::A);
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A", "x.A", "y.B"}));
}

TEST_F(HandlerTest, ACopyStartsEmptyAndLeavesTheOriginalAlone) {
  handler.Subscribe(&x, &Recorder::A);
  Handler copy(handler);
  EXPECT_TRUE(copy.empty());
  tape.clear();
  copy.Raise();
  EXPECT_TRUE(tape.empty());
  EXPECT_EQ(RaiseAndTake(), (Lines{"x.A"}));
}

TEST_F(HandlerTest, TheFourHandlerTypesShareTheSemantics) {
  EventBrain::StateHandler state;
  EventBrain::LevelHandler level;
  EventBrain::UIHandler ui;
  EventBrain::CustomHandler custom;
  for (Handler* h : std::vector<Handler*>{&state, &level, &ui, &custom}) {
    tape.clear();
    h->Subscribe(&x, &Recorder::A);
    h->Subscribe(&y, &Recorder::B);
    h->Subscribe(&x, &Recorder::A);
    h->Unsubscribe(&x, &Recorder::A);
    h->Raise();
    EXPECT_EQ(tape, (Lines{"x.A", "y.B"}));
  }
}

// A listener that is an engine component, so the handler can tell when its object is gone.
class Listener final : public engine::Component {
 public:
  std::vector<std::string>* tape = nullptr;
  void Hear() { tape->push_back(gameObject().name); }
};

class HandlerWithObjects : public WorldTest {
 protected:
  Listener* MakeListener(const char* name) {
    auto* l = Add<Listener>(name);
    l->tape = &tape;
    return l;
  }
  std::vector<std::string> tape;
  Handler handler;
};

TEST_F(HandlerWithObjects, SkipsASubscriberWhoseObjectWasDestroyed) {
  Listener* first = MakeListener("first");
  Listener* gone = MakeListener("gone");
  Listener* last = MakeListener("last");
  handler.Subscribe(first, &Listener::Hear);
  handler.Subscribe(gone, &Listener::Hear);
  handler.Subscribe(last, &Listener::Hear);
  world->DestroyImmediate(&gone->gameObject());
  // The frame's end frees the destroyed object's memory, so calling it now would be a use after free.
  world->Step(0.02);
  handler.Raise();
  EXPECT_EQ(tape, (Lines{"first", "last"}));
}

TEST_F(HandlerWithObjects, SkipsASubscriberWhoseComponentAloneWasDestroyed) {
  Listener* kept = MakeListener("kept");
  Listener* gone = MakeListener("gone");
  handler.Subscribe(gone, &Listener::Hear);
  handler.Subscribe(kept, &Listener::Hear);
  world->DestroyImmediate(gone);
  world->Step(0.02);
  handler.Raise();
  EXPECT_EQ(tape, (Lines{"kept"}));
}

TEST_F(HandlerWithObjects, CallsAListenerOnAnInactiveObject) {
  // Deactivation stops frame callbacks, not subscriptions.
  Listener* sleeper = MakeListener("sleeper");
  handler.Subscribe(sleeper, &Listener::Hear);
  sleeper->gameObject().SetActive(false);
  handler.Raise();
  EXPECT_EQ(tape, (Lines{"sleeper"}));
}

}  // namespace
}  // namespace fwtest
