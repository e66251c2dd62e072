// The scheduler on a clock of the test's own: when routines wake, in what order, how they end, and
// what it reports. The world only supplies the owners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/world/World.h"
#include "support/FixedFrame.h"

using engine::GameClock;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineScheduler;
using engine::Wait;
using enginetest::EndMark;
using enginetest::Journal;

namespace {

using support::kSixtieth;

// Runs small coroutines under a scheduler and reads the journal they write to see when each step
// ran and when its frame was freed. Starting a routine runs its first step inside the call; later
// steps come from a pass, made after the clock has begun a new frame. Routines belong to a
// component, and lose their place when it is destroyed, deactivated or told to stop. Exceptions go
// to a callback that collects them. The clock and scheduler are the test's own, so the world's
// frame count plays no part here.
Routine Waiter(Journal& j, std::string name, double seconds, const GameClock& clock) {
  EndMark mark{&j, name + ".ended"};
  for (;;) {
    co_await Wait{seconds};
    j.Add(name + "@" + std::to_string(clock.frameCount()));
  }
}

// Writes its line before it waits, so the first entry carries the frame it was started in and
// there is one more for every frame it is resumed in.
Routine Ticker(Journal& j, std::string name, const GameClock& clock) {
  // The mark is a local of the coroutine, so its entry appears when the frame is destroyed, the
  // way out of a loop that has no end.
  EndMark mark{&j, name + ".ended"};
  for (;;) {
    j.Add(name + "@" + std::to_string(clock.frameCount()));
    co_await NextFrame{};
  }
}

class RoutineSchedulerTest : public enginetest::EngineTest {
 protected:
  struct Failure {
    const engine::Component* owner;
    std::string what;
  };

  // Makes a new object on each call, so two calls with the same name still give two separate
  // owners.
  engine::Component& Owner(std::string name = "owner") {
    return *world->CreateObject(std::move(name))->AddComponent<engine::Component>();
  }
  // One frame of the test's clock, with the scheduler's pass.
  void Frame(double dt = kSixtieth) {
    // The clock has to move first, since the pass decides what is due by the time it finds there.
    clock.BeginFrame(dt);
    scheduler.RunDue();
  }

  // Declared before the scheduler, which is built from it and must not outlive it.
  GameClock clock;
  std::vector<Failure> failures;
  RoutineScheduler scheduler{world->registry(), clock,
                             [this](const engine::Component& owner, const std::exception& e) {
                               // Keeps the address of the owner for comparison but a copy of the
                               // text, because the text belongs to the exception and goes away
                               // with it.
                               failures.push_back({&owner, e.what()});
                             }};
};

}  // namespace

TEST_F(RoutineSchedulerTest, AWaitEndsOnTheFirstFrameItsTimeHasPassed) {
  struct Case {
    double seconds;
    double dt;
    double scale;
  };
  // The cases give waits of 30, 33, 2, 1, 24 and 1 frames. The 24 comes from 0.2 s at half speed,
  // where a frame adds only 1/120 s of game time.
  const Case cases[] = {{0.5, kSixtieth, 1}, {0.55, kSixtieth, 1},  {0.1, 0.05, 1},
                        {0, kSixtieth, 1},   {0.2, kSixtieth, 0.5}, {0.001, 0.1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt << " scale " << c.scale);
    // Drops the end mark left by the routine of the case before, which would spoil the exact
    // comparison below.
    journal.Take();
    clock.SetTimeScale(c.scale);
    engine::Component& owner = Owner();
    // The clock runs on from case to case, so the expected frame is counted from here and not from
    // zero.
    const std::uint64_t start = clock.frameCount();
    scheduler.Start(owner, Waiter(journal, "w", c.seconds, clock));
    // The first frame whose game time reaches the wait, and never the frame it began in.
    const double frames = std::ceil(c.seconds / (c.dt * c.scale) - 1e-6);
    // The small amount taken off above keeps a quotient a hair over a whole number from rounding
    // up a frame too far. The lower bound of 1 covers the wait of 0 s, which still ends in the
    // next frame.
    const std::uint64_t due = start + static_cast<std::uint64_t>(std::max(1.0, frames));
    while (clock.frameCount() < due) Frame(c.dt);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"w@" + std::to_string(due)}));
    world->DestroyImmediate(&owner.gameObject());
    Frame(c.dt);
  }
}

TEST_F(RoutineSchedulerTest, TimeStoppedHoldsWaitsButNotNextFrames) {
  engine::Component& owner = Owner();
  scheduler.Start(owner, Waiter(journal, "wait", 0.1, clock));
  scheduler.Start(owner, Ticker(journal, "tick", clock));
  journal.Take();
  clock.SetTimeScale(0);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(journal.Count("tick@30"), 1u);
  // A reverse search from position 0 can match only at the start of the line, so this is a test
  // for the prefix.
  for (const auto& line : journal.lines) EXPECT_NE(line.rfind("wait@", 0), 0u) << line;
}

TEST_F(RoutineSchedulerTest, RoutinesRunInStartOrderAndOneStartedDuringAPassWaitsForTheNext) {
  engine::Component& first = Owner("first");
  engine::Component& second = Owner("second");
  // Started in the opposite order to the creation of the owners, to show that the order of
  // starting is what counts.
  scheduler.Start(second, Ticker(journal, "b", clock));
  scheduler.Start(first, Ticker(journal, "a", clock));
  Frame();
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"b@0", "a@0", "b@1", "a@1"}));

  // Started from inside a routine's step: its first step runs at once, its second a frame later.
  bool started = false;
  // Kept in a named variable because the coroutine reads its captures through the lambda object,
  // which must still exist when the routine is resumed.
  auto starter = [&]() -> Routine {
    co_await NextFrame{};
    scheduler.Start(first, Ticker(journal, "late", clock));
    started = true;
  };
  scheduler.Start(first, starter());
  Frame();
  ASSERT_TRUE(started);
  // One entry for the new routine: its first step ran inside the pass, and the same pass did not
  // resume it again.
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"b@2", "a@2", "late@2"}));
  Frame();
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"b@3", "a@3", "late@3"}));

  // Two passes in one frame resume nothing twice.
  scheduler.RunDue();
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(RoutineSchedulerTest, ARoutineEndsWithItsOwnersObjectWithoutBeingResumed) {
  enum class End { Destroyed, Deactivated, Stopped, StoppedAll };
  for (End end : {End::Destroyed, End::Deactivated, End::Stopped, End::StoppedAll}) {
    SCOPED_TRACE(static_cast<int>(end));
    engine::Component& owner = Owner();
    engine::Component& other = Owner("other");
    const engine::RoutineId id = scheduler.Start(owner, Ticker(journal, "mine", clock));
    scheduler.Start(other, Ticker(journal, "theirs", clock));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(scheduler.runningCount(), 2u);
    // Clears the entries of the first steps, so that what follows holds only the effects of the
    // ending.
    journal.Take();
    switch (end) {
      case End::Destroyed:
        world->DestroyImmediate(&owner.gameObject());
        break;
      case End::Deactivated:
        owner.gameObject().SetActive(false);
        break;
      case End::Stopped:
        scheduler.Stop(id);
        break;
      case End::StoppedAll:
        scheduler.StopAllOf(owner);
        break;
    }
    Frame();
    const std::string frame = std::to_string(clock.frameCount());
    // Read after a full pass, so the comparison holds whether the frame was freed at once or by
    // the pass, provided it came before the other routine's step.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"mine.ended", "theirs@" + frame}));
    EXPECT_EQ(scheduler.runningCount(), 1u);
    if (end == End::Deactivated) {
      EXPECT_EQ(scheduler.Start(owner, Ticker(journal, "x", clock)), 0u) << "nor starts on an inactive one";
    }
    // Both owners are removed and a pass is made, so that the next round counts its running
    // routines from zero again.
    world->DestroyImmediate(&other.gameObject());
    world->DestroyImmediate(&owner.gameObject());
    Frame();
    journal.Take();
  }
}

TEST_F(RoutineSchedulerTest, ARoutineStoppedInsideItsOwnStepFinishesTheStepAndIsFreedAfter) {
  engine::Component& owner = Owner();
  // Captured by reference and filled in once the start has returned. The routine reads it in its
  // second step, when the value is there.
  engine::RoutineId id = 0;
  auto self = [&]() -> Routine {
    EndMark mark{&journal, "self.ended"};
    co_await NextFrame{};
    scheduler.Stop(id);
    journal.Add("self.after stop");
    EXPECT_EQ(scheduler.runningCount(), 0u) << "counted off at once";
    // The stop takes hold at this suspension: the frame is freed after the step, not under the
    // code that is still running.
    co_await NextFrame{};
    journal.Add("self.never");
  };
  id = scheduler.Start(owner, self());
  Frame();
  Frame();
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"self.after stop", "self.ended"}));
}

TEST_F(RoutineSchedulerTest, AThrowingRoutineIsReportedWithItsOwnerEvenIfItDestroyedIt) {
  for (bool destroyOwner : {false, true}) {
    SCOPED_TRACE(destroyOwner ? "owner destroyed first" : "owner alive");
    failures.clear();
    engine::Component& owner = Owner("thrower");
    auto thrower = [&]() -> Routine {
      co_await NextFrame{};
      if (destroyOwner) world->DestroyImmediate(&owner.gameObject());
      throw std::runtime_error("boom");
    };
    scheduler.Start(owner, thrower());
    // Started after the thrower, so its step in the same pass shows that the exception did not cut
    // the pass short.
    scheduler.Start(Owner("bystander"), Ticker(journal, "bystander", clock));
    journal.Take();
    Frame();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].owner, &owner);
    // Reads the owner even in the round where it was destroyed, so this has to come before the
    // world's step below, which frees it.
    EXPECT_EQ(failures[0].owner->gameObject().name, "thrower");
    EXPECT_EQ(failures[0].what, "boom");
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"bystander@" + std::to_string(clock.frameCount())}));
    EXPECT_EQ(scheduler.runningCount(), 1u);
    // Ends the bystander, whose mark goes into the journal and is dropped in the next round.
    scheduler.Clear();
    world->Step(kSixtieth);  // frees what was destroyed
  }
}

TEST_F(RoutineSchedulerTest, NoRoutineStartsOnATemplateOrADeadOwner) {
  engine::Component& onTemplate = *world->CreateTemplate("t")->AddComponent<engine::Component>();
  EXPECT_EQ(scheduler.Start(onTemplate, Ticker(journal, "t", clock)), 0u);
  engine::Component& dead = Owner();
  world->DestroyImmediate(&dead.gameObject());
  EXPECT_EQ(scheduler.Start(dead, Ticker(journal, "d", clock)), 0u);
  EXPECT_EQ(scheduler.Start(Owner(), Routine{}), 0u) << "an empty routine";
  // Even the end marks are absent, because they are made in the body of the coroutine and the body
  // was never entered.
  EXPECT_TRUE(journal.Take().empty()) << "a refused routine never runs a step";
  EXPECT_EQ(scheduler.runningCount(), 0u);
}
