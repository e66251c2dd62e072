// Routines on the game clock: first step at once, waits, and how they end.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/world/World.h"
#include "support/FixedFrame.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineId;
using engine::Wait;
using enginetest::AddProbe;
using enginetest::EndMark;
using enginetest::EngineTest;
using enginetest::Filter;
using enginetest::Journal;
using enginetest::Probe;

namespace {

using support::kSixtieth;

// Exercises routines through a component and a whole world, where they share the frame with
// updates, destruction and activation. Small coroutines write to the journal when they start,
// resume and are freed; a test starts them, steps the world and compares the entries, with the
// frame number attached where timing matters. The first step runs inside the starting call and
// later ones during the world's steps. Tests that loop over cases remove their objects and empty
// the journal at the end of a round, since the world and its frame count carry on.
std::string At(std::string what) {
  return what + "@" + std::to_string(engine::Time::frameCount());
}

// Has no end mark, as it finishes by itself after the one wait; the two entries give the frames on
// either side of it.
Routine WaitOnce(Journal& j, double seconds) {
  j.Add(At("began"));
  co_await Wait{seconds};
  j.Add(At("resumed"));
}

// The name is taken by value and so lives in the coroutine's frame. The journal is only referred
// to and has to outlive the routine.
Routine WaitInALoop(Journal& j, std::string name, double seconds) {
  EndMark mark{&j, name + ".ended"};
  for (;;) {
    co_await Wait{seconds};
    j.Add(At(name + ".resumed"));
  }
}

Routine EveryFrame(Journal& j, std::string name) {
  EndMark mark{&j, name + ".ended"};
  for (;;) {
    // Writes before it waits, so the starting frame has an entry as well.
    j.Add(At(name));
    co_await NextFrame{};
  }
}

Routine TwoSteps(Journal& j, std::string name) {
  j.Add(name + ".first");
  co_await NextFrame{};
  j.Add(name + ".second");
}

}  // namespace

using RoutineTest = EngineTest;

TEST_F(RoutineTest, StartingRunsTheFirstStepInsideTheCall) {
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  // Gets the probe's first frame out of the way, and its entries are dropped on the next line.
  Steps(1);
  journal.Take();

  RoutineId id = p->StartRoutine(TwoSteps(journal, "r"));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"r.first"}));
  // Still counted, as the routine is suspended at its wait and has not ended.
  EXPECT_EQ(world->runningRoutineCount(), 1u);
  Steps(1);
  // The probe writes its own entries during the frame, so only those of the routine are kept for
  // the comparison.
  EXPECT_EQ(Filter(journal.Take(), {"r."}), (std::vector<std::string>{"r.second"}));
  EXPECT_EQ(world->runningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineWithoutWaitsEndsInsideTheCall) {
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  // Takes the journal as a parameter instead of a capture, so the coroutine does not depend on the
  // lambda object.
  auto immediate = [](Journal& j) -> Routine {
    EndMark mark{&j, "done"};
    co_return;
  };
  p->StartRoutine(immediate(journal));
  EXPECT_EQ(Filter(journal.Take(), {"done"}), (std::vector<std::string>{"done"}));
  EXPECT_EQ(world->runningRoutineCount(), 0u);
}

// One wait on the game clock. Both frame numbers are relative to the world's frame count when the
// case begins.
struct WaitCase {
  double seconds;
  double dt;
  double timeScale;
  std::uint64_t startFrame;   // started from Update in this frame
  std::uint64_t resumeFrame;  // the first frame at which the wait has passed on the game clock
};

TEST_F(RoutineTest, AWaitResumesInTheFirstFrameItHasPassed) {
  // The wait in frames is the seconds over the scaled step, rounded up, and at least one. So 0.55
  // s takes 33 frames at 60 a second and 66 at half speed, 0.3 s in steps of 0.25 takes 2, and
  // 0.021 s in steps of 0.02 takes 2 where 0.02 s takes 1. The late starts repeat the 33 frames on
  // larger sums of time.
  const WaitCase cases[] = {
      {0.55, kSixtieth, 1, 1, 34}, {0.55, kSixtieth, 1, 10, 43},  {0.55, kSixtieth, 1, 1000, 1033},
      {0.5, 0.1, 1, 3, 8},         {0.3, 0.25, 1, 1, 3},          {0, kSixtieth, 1, 5, 6},
      {1, 1.0 / 30, 1, 2, 32},     {0.55, kSixtieth, 0.5, 1, 67}, {0.02, 0.02, 1, 4, 5},
      {0.021, 0.02, 1, 4, 6},      {0.1, 0.05, 2, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wait " << c.seconds << " dt " << c.dt << " scale " << c.timeScale
                                    << " from frame " << c.startFrame);
    world->SetTimeScale(c.timeScale);
    const std::uint64_t base = world->frameCount();
    GameObject* o = world->CreateObject();
    AddProbe(*o, journal, "p", [&](Probe& p) {
      p.onUpdate = [&](Probe& self) {
        // Update runs in every frame, and this lets just one of them start the routine.
        if (world->frameCount() == base + c.startFrame)
          self.StartRoutine(WaitOnce(self.journal(), c.seconds));
      };
    });
    journal.Take();
    // Runs five frames past the expected one, so a second resume would show in the comparison.
    Steps(static_cast<int>(c.resumeFrame + 5), c.dt);
    EXPECT_EQ(Filter(journal.Take(), {"began", "resumed"}),
              (std::vector<std::string>{"began@" + std::to_string(base + c.startFrame),
                                        "resumed@" + std::to_string(base + c.resumeFrame)}));
    // The update callback refers to locals of this round, so the object must not live on into the
    // next.
    world->DestroyImmediate(o);
  }
}

TEST_F(RoutineTest, WaitsInALoopDoNotDrift) {
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  Steps(1);
  // Started in frame 1 with a wait of 6 frames, so it wakes at 7, 13, 19 and so on. A loop that
  // lost a frame in each round would give 8, 15, 22 instead.
  p->StartRoutine(WaitInALoop(journal, "r", 0.1));
  // Ends at frame 60, one short of the wake-up at 61.
  Steps(59);
  EXPECT_EQ(
      Filter(journal.Take(), {"r."}),
      (std::vector<std::string>{"r.resumed@7", "r.resumed@13", "r.resumed@19", "r.resumed@25", "r.resumed@31",
                                "r.resumed@37", "r.resumed@43", "r.resumed@49", "r.resumed@55"}));
}

TEST_F(RoutineTest, AWaitStandsStillWhileTimeIsStoppedAndGoesOnAfter) {
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  Steps(1);
  p->StartRoutine(WaitOnce(journal, 0.55));  // due at frame 34 on the game clock
  Steps(9);
  world->SetTimeScale(0);
  // At scale 0 these frames move the frame count but not game time, so the due frame shifts from
  // 34 to 234.
  Steps(200);
  EXPECT_TRUE(Filter(journal.lines, {"resumed"}).empty());
  world->SetTimeScale(1);
  Steps(30);
  // 9 frames of game time before the stop and 24 after it make up the 0.55 s.
  EXPECT_EQ(Filter(journal.Take(), {"resumed"}), (std::vector<std::string>{"resumed@234"}));
}

TEST_F(RoutineTest, NextFrameResumesEachFrameEvenWhileTimeIsStopped) {
  AddProbe(*world->CreateObject(), journal, "p", [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      // Started from inside an update, so the entry for frame 3 comes from the starting call and
      // the later ones from the scheduler.
      if (world->frameCount() == 3) self.StartRoutine(EveryFrame(self.journal(), "tick"));
    };
  });
  Steps(5);
  world->SetTimeScale(0);
  Steps(2);
  EXPECT_EQ(Filter(journal.Take(), {"tick"}),
            (std::vector<std::string>{"tick@3", "tick@4", "tick@5", "tick@6", "tick@7"}));
}

// Every way a routine can end: its frame is destroyed, and it never comes back.
TEST_F(RoutineTest, EndsWithItsOwnerAndNeverReturns) {
  // One way to end a routine, given the parent object, the owning component and the routine's id
  // to work with.
  struct Ender {
    const char* name;
    std::function<void(GameObject& parent, Probe& owner, RoutineId id)> end;
    // Set where the ending is put off to the end of the frame, so the routine is still there right
    // after the call.
    bool atFrameEnd;
  };
  const Ender enders[] = {
      {"DestroyImmediate of the object",
       [&](GameObject&, Probe& p, RoutineId) { world->DestroyImmediate(&p.gameObject()); }, false},
      {"DestroyImmediate of the component",
       [&](GameObject&, Probe& p, RoutineId) { world->DestroyImmediate(&p); }, false},
      {"DestroyImmediate of the parent",
       [&](GameObject& parent, Probe&, RoutineId) { world->DestroyImmediate(&parent); }, false},
      {"Destroy of the object", [&](GameObject&, Probe& p, RoutineId) { world->Destroy(&p.gameObject()); },
       true},
      {"deactivating the object", [](GameObject&, Probe& p, RoutineId) { p.gameObject().SetActive(false); },
       false},
      {"deactivating the parent", [](GameObject& parent, Probe&, RoutineId) { parent.SetActive(false); },
       false},
      {"StopRoutine", [](GameObject&, Probe& p, RoutineId id) { p.StopRoutine(id); }, false},
      {"StopAllRoutines", [](GameObject&, Probe& p, RoutineId) { p.StopAllRoutines(); }, false},
  };
  for (const auto& e : enders) {
    SCOPED_TRACE(e.name);
    // Handles, because some of the endings destroy the object or its parent, and the checks
    // further down need to find that out.
    engine::Handle<GameObject> parent(world->CreateObject("parent"));
    engine::Handle<GameObject> object(world->CreateObject("o", parent.Get()));
    Probe* p = AddProbe(*object, journal, "p");
    Steps(1);
    // A wait of 3 frames, so the ten steps below bring three resumes before the routine is ended.
    RoutineId id = p->StartRoutine(WaitInALoop(journal, "r", 0.05));
    Steps(10);
    ASSERT_EQ(journal.Count("r.ended"), 0u);
    ASSERT_FALSE(Filter(journal.lines, {"r.resumed"}).empty());
    journal.Take();

    e.end(*parent, *p, id);
    // Until the frame has run, a delayed destruction must leave the routine alone. For the other
    // endings no step is made, so the mark has to appear within the call itself.
    if (e.atFrameEnd) {
      EXPECT_EQ(journal.Count("r.ended"), 0u);
      Steps(1);
    }
    EXPECT_EQ(journal.Count("r.ended"), 1u);
    EXPECT_EQ(world->runningRoutineCount(), 0u);

    // Switching the survivors back on checks that activation does not bring back a routine that
    // deactivation ended.
    if (parent) parent->SetActive(true);
    if (object) object->SetActive(true);
    journal.Take();
    // Ten times the length of the wait, so a routine that was still alive would have shown up.
    Steps(30);
    EXPECT_TRUE(Filter(journal.lines, {"r."}).empty());
    world->DestroyImmediate(parent.Get());
    journal.Take();
  }
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  Probe* q = AddProbe(*world->CreateObject(), journal, "q");
  RoutineId first = p->StartRoutine(EveryFrame(journal, "p1"));
  p->StartRoutine(EveryFrame(journal, "p2"));
  q->StartRoutine(EveryFrame(journal, "q1"));
  Steps(1);

  p->StopRoutine(first);
  // Checked before another step: stopping frees a suspended routine at once.
  EXPECT_EQ(journal.Count("p1.ended"), 1u);
  journal.Take();
  Steps(1);
  EXPECT_EQ(Filter(journal.Take(), {"p1", "p2", "q1"}), (std::vector<std::string>{"p2@2", "q1@2"}));

  // Reaches only the routines of its own component, so the one on the other object ticks on in the
  // next frame.
  p->StopAllRoutines();
  EXPECT_EQ(Filter(journal.Take(), {"p2", "q1"}), (std::vector<std::string>{"p2.ended"}));
  Steps(1);
  EXPECT_EQ(Filter(journal.Take(), {"p1", "p2", "q1"}), (std::vector<std::string>{"q1@3"}));
  EXPECT_EQ(world->runningRoutineCount(), 1u);
}

namespace {
// Switches its owner over to a new routine, a pattern state machines use.
Routine HandOver(Journal& j, Probe& owner) {
  co_await NextFrame{};
  // This stops the calling routine too, but its step runs on to the next wait. The routine started
  // on the following line comes after the stop and is not touched by it.
  owner.StopAllRoutines();
  owner.StartRoutine(WaitInALoop(j, "next", 0.05));
  // Never comes back from here, since the routine was already stopped.
  co_await NextFrame{};
  j.Add("handOver.never");
}
}  // namespace

TEST_F(RoutineTest, ARoutineStartedAfterStopAllRoutinesStillEndsWithItsObject) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    GameObject* o = world->CreateObject();
    Probe* p = AddProbe(*o, journal, "p");
    p->StartRoutine(HandOver(journal, *p));
    // The hand-over happens in the first of these frames, which leaves the new routine as the only
    // one running.
    Steps(4);
    ASSERT_EQ(world->runningRoutineCount(), 1u);
    journal.Take();

    if (destroy) {
      world->DestroyImmediate(o);
    } else {
      // Off and on again with no frame between. The routine has to end at the deactivation and
      // must not merely pause.
      o->SetActive(false);
      o->SetActive(true);
    }
    EXPECT_EQ(journal.Count("next.ended"), 1u);
    Steps(10);
    EXPECT_TRUE(Filter(journal.lines, {"next.resumed", "handOver"}).empty());
    EXPECT_EQ(world->runningRoutineCount(), 0u);
    if (!destroy) world->DestroyImmediate(o);
    journal.Take();
  }
}

namespace {
enum class SelfEnd { Deactivate, DestroyImmediate, Destroy };

// Ends the object that owns it from within its own step. Without the first wait that step is the
// one inside the starting call, and with it the step is one resumed by the scheduler.
Routine EndOwnObject(Journal& j, GameObject& self, SelfEnd how, bool waitFirst) {
  EndMark mark{&j, "self.ended"};
  if (waitFirst) co_await NextFrame{};
  j.Add("self.before");
  switch (how) {
    case SelfEnd::Deactivate:
      self.SetActive(false);
      break;
    case SelfEnd::DestroyImmediate:
      engine::DestroyImmediate(&self);
      break;
    case SelfEnd::Destroy:
      engine::Destroy(&self);
      break;
  }
  j.Add("self.after");  // the rest of the step still runs
  // The owner is gone, inactive or about to be destroyed by now, so this wait is the last thing
  // the routine does.
  co_await NextFrame{};
  j.Add("self.never");
}
}  // namespace

TEST_F(RoutineTest, ARoutineMayEndItsOwnObjectInsideItsStep) {
  struct Case {
    const char* name;
    SelfEnd how;
  };
  const Case cases[] = {{"deactivate", SelfEnd::Deactivate},
                        {"DestroyImmediate", SelfEnd::DestroyImmediate},
                        {"Destroy", SelfEnd::Destroy}};
  for (const auto& c : cases) {
    for (bool waitFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (waitFirst ? " in a later step" : " in the first step"));
      // A handle, as two of the three ways leave no object to switch on again or destroy below.
      engine::Handle<GameObject> o(world->CreateObject());
      // Started from Update, so that "the end of this frame" is the end of the starting frame.
      const std::uint64_t startFrame = world->frameCount() + 2;
      AddProbe(*o, journal, "p", [&](Probe& p) {
        p.onUpdate = [&](Probe& self) {
          if (world->frameCount() == startFrame)
            self.StartRoutine(EndOwnObject(journal, *o, c.how, waitFirst));
        };
      });
      // Brings the world to the frame before the starting one, so the entries of the probe's first
      // frame can be dropped.
      Steps(1);
      journal.Take();
      Steps(5);
      // The end mark has to come last: a frame freed during the step would put it before the entry
      // written after the ending.
      EXPECT_EQ(Filter(journal.Take(), {"self."}),
                (std::vector<std::string>{"self.before", "self.after", "self.ended"}));
      EXPECT_EQ(world->runningRoutineCount(), 0u);
      // Applies to the deactivated object. The starting frame has passed, so its update does not
      // start the routine a second time.
      if (o) o->SetActive(true);
      Steps(2);
      EXPECT_TRUE(Filter(journal.Take(), {"self."}).empty());
      world->DestroyImmediate(o.Get());
    }
  }
}

namespace {
Routine Spawner(Journal& j, Probe& owner, int count, bool waitFirst) {
  if (waitFirst) co_await NextFrame{};
  // Each child runs its first step inside this call, nested in the spawner's own step.
  for (int i = 0; i < count; ++i) owner.StartRoutine(TwoSteps(j, "child"));
  j.Add("spawner.after");
  co_await NextFrame{};
  j.Add("spawner.again");
}
}  // namespace

TEST_F(RoutineTest, ARoutineMayStartOthersInsideItsStep) {
  // Enough children to make the scheduler grow its storage while the spawner is running.
  for (int count : {1, 300}) {
    for (bool waitFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << (waitFirst ? " in a later step" : " in the first step"));
      GameObject* o = world->CreateObject();
      Probe* p = AddProbe(*o, journal, "p");
      Steps(1);
      journal.Take();
      p->StartRoutine(Spawner(journal, *p, count, waitFirst));
      // Takes the spawner to the step in which it starts its children, so the counts below hold
      // for both variants.
      if (waitFirst) Steps(1);
      EXPECT_EQ(journal.Count("child.first"), static_cast<std::size_t>(count));
      EXPECT_EQ(journal.Count("spawner.after"), 1u);
      // Children started during a pass must not get their second step in that same pass.
      EXPECT_EQ(journal.Count("child.second"), 0u);
      // One more frame resumes the spawner and its children, and as none of them waits again, no
      // routine is left.
      Steps(1);
      EXPECT_EQ(journal.Count("child.second"), static_cast<std::size_t>(count));
      EXPECT_EQ(journal.Count("spawner.again"), 1u);
      EXPECT_EQ(world->runningRoutineCount(), 0u);
      world->DestroyImmediate(o);
      journal.Take();
    }
  }
}

namespace {
Routine Thrower(Journal& j, bool waitFirst) {
  // Freed by the unwinding or with the coroutine's frame, so the mark shows that a throwing
  // routine is cleaned up too.
  EndMark mark{&j, "thrower.ended"};
  if (waitFirst) co_await NextFrame{};
  throw std::runtime_error("routine exploded");
}
}  // namespace

TEST_F(RoutineTest, AnExceptionInARoutineIsReportedAndTheFrameGoesOn) {
  for (bool waitFirst : {false, true}) {
    SCOPED_TRACE(waitFirst ? "in a later step" : "in the first step");
    // Without this, the message of the first round would satisfy the checks of the second.
    log.lines.clear();
    GameObject* o = world->CreateObject();
    Probe* p = AddProbe(*o, journal, "p");
    Probe* q = AddProbe(*world->CreateObject(), journal, "q");
    Steps(1);
    journal.Take();
    // The thrower runs between two other routines; with waitFirst it throws during the next frame.
    p->StartRoutine(EveryFrame(journal, "before"));
    // Without the wait the exception is thrown inside this very call, and the next line is reached
    // only if it does not pass through to the caller.
    p->StartRoutine(Thrower(journal, waitFirst));
    q->StartRoutine(EveryFrame(journal, "after"));
    EXPECT_EQ(log.Contains("routine exploded"), !waitFirst);
    Steps(1);

    EXPECT_TRUE(log.Contains("routine exploded"));
    EXPECT_TRUE(log.Contains("routine of enginetest::Probe on \"GameObject\": routine exploded"))
        << "the line names the routine's owner";
    EXPECT_EQ(journal.Count("thrower.ended"), 1u);
    const std::string frame = std::to_string(world->frameCount());
    // The routines on both sides of the thrower have run in this frame, and the late updates that
    // follow them were made as well.
    EXPECT_EQ(
        Filter(journal.Take(), {"before@" + frame, "after@" + frame, "p.LateUpdate", "q.LateUpdate"}),
        (std::vector<std::string>{"before@" + frame, "after@" + frame, "p.LateUpdate", "q.LateUpdate"}));
    // The two ticking routines remain, and the one that threw is no longer counted.
    EXPECT_EQ(world->runningRoutineCount(), 2u);
    world->DestroyImmediate(o);
    world->DestroyImmediate(&q->gameObject());
    Steps(1);
    journal.Take();
  }
}

TEST(RoutineShutdown, EndingTheWorldEndsItsRoutines) {
  // Declared outside the block because the routine still writes its end mark while the world is
  // being destroyed.
  Journal journal;
  {
    engine::World world;
    auto* c = world.CreateObject()->AddComponent<engine::Component>();
    // A wait far longer than the single frame made below, so the routine is suspended when the
    // world ends.
    c->StartRoutine(WaitInALoop(journal, "r", 10));
    world.Step(kSixtieth);
    EXPECT_EQ(journal.Count("r.ended"), 0u);
  }
  EXPECT_EQ(journal.Count("r.ended"), 1u);
}
