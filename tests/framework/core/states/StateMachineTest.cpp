/*
 * Pins the order in which the game's state machine raises its notifications, and when a selected
 * state is entered. SetState exits the old state and announces the change at once, but the new
 * state is entered only at the game brain's next frame tick; physics steps that fall in between
 * already go to it. A journal records each notification with its frame and time scale, and the
 * early and late hooks run before and after the game brain to act or observe within a frame. The
 * pause tests add the time scale, and the last tests cover the states that several machines share.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/FrameworkScene.h"

namespace fwtest {
namespace {

// One physics step of 0.02 s per frame, so each frame's physics notifications are easy to count.
constexpr double kFrame = 0.02;

// The tick that enters a state also executes it, so these three lines appear together in the frame
// of the entry.
Lines Entering(const std::string& prefix) {
  return {prefix + "OnBeforeEntered", prefix + "OnEntered", prefix + "OnExecuted"};
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

using StateMachine = SceneTest;

TEST_F(StateMachine, NothingIsRaisedBeforeTheFirstFrame) {
  BuildScene();
  EXPECT_TRUE(journal.entries.empty());
  // The states exist as soon as the scene is built, although none has been selected yet.
  for (St::State* s : SharedStates()) ASSERT_NE(s, nullptr);
}

struct FirstFrameCase {
  const char* label;
  friend void PrintTo(const FirstFrameCase& c, std::ostream* os) { *os << c.label; }
  double dt;
  // A step is taken only when it fits whole: 0.05 s holds two of 0.02 s with 0.01 s left over, and
  // 0.01 s holds none.
  int physicsSteps;  // steps of 0.02 s that fit into dt
};

class FirstFrame : public SceneTest, public ::testing::WithParamInterface<FirstFrameCase> {};

// Selection happens before the physics steps and entry after them, so the steps of the first frame
// reach a main menu that has not been entered yet.
TEST_P(FirstFrame, SelectsThenEntersTheMainMenuAfterItsPhysicsSteps) {
  BuildScene();
  world->Step(GetParam().dt);
  Lines expected{"OnStateChanged"};
  for (int i = 0; i < GetParam().physicsSteps; ++i) expected.push_back("MainMenu_OnFixedExecuted");
  expected = Concat({expected, Entering("MainMenu_"), {"MainMenu_OnLateExecuted"}});
  EXPECT_EQ(journal.At(1), expected);
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
  EXPECT_TRUE(St::MainMenuState::Instance->entered());
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFrame,
                         ::testing::Values(FirstFrameCase{"NoPhysicsStep", 0.01, 0},
                                           FirstFrameCase{"OneStep", 0.02, 1},
                                           FirstFrameCase{"TwoSteps", 0.05, 2}),
                         [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(StateMachine, TheMainMenuIsCurrentButNotEnteredUntilTheGameBrainsFirstUpdate) {
  BuildScene();
  // Start runs at the top of the first frame, before the physics steps: that is "before the first
  // frame" here. A component created after the game brain starts after it.
  St::State* currentAtStart = nullptr;
  // Each of these is a snapshot of the journal taken at a different point of frame 1, so comparing
  // them shows what was raised between the points.
  Lines raisedAtStart, raisedAtFirstPhysicsStep, raisedBeforeBrainsUpdate;
  bool enteredBeforeBrainsUpdate = true;
  late->onStart = [&] {
    currentAtStart = machine()._currentState;
    raisedAtStart = journal.All();
  };
  late->onFixedUpdate = [&] {
    // Two physics steps run in this frame and only the first is wanted. An empty list can serve as
    // the "not yet taken" mark because "OnStateChanged" is already in the journal by then.
    if (raisedAtFirstPhysicsStep.empty()) raisedAtFirstPhysicsStep = journal.All();
  };
  // The early hook updates before the game brain, so it sees the state just before the brain's
  // tick enters it.
  early->onUpdate = [&] {
    if (world->frameCount() != 1) return;
    raisedBeforeBrainsUpdate = journal.All();
    enteredBeforeBrainsUpdate = St::MainMenuState::Instance->entered();
  };
  world->Step(0.05);

  EXPECT_EQ(currentAtStart, St::MainMenuState::Instance.get());
  EXPECT_EQ(raisedAtStart, (Lines{"OnStateChanged"}));
  // The late hook runs after the game brain, so the brain has already forwarded this step to the
  // main menu.
  EXPECT_EQ(raisedAtFirstPhysicsStep, (Lines{"OnStateChanged", "MainMenu_OnFixedExecuted"}));
  EXPECT_EQ(raisedBeforeBrainsUpdate,
            (Lines{"OnStateChanged", "MainMenu_OnFixedExecuted", "MainMenu_OnFixedExecuted"}));
  EXPECT_FALSE(enteredBeforeBrainsUpdate);
}

TEST_F(StateMachine, TheFirstSelectionExitsNothingAndLeavesNoPreviousState) {
  BuildScene();
  world->Step(kFrame);
  // A fatal check, because the entry is indexed next.
  ASSERT_EQ(journal.changes.size(), 1u);
  EXPECT_EQ(journal.changes[0].previous, nullptr);
  EXPECT_EQ(journal.changes[0].current, St::MainMenuState::Instance.get());
  for (const auto& line : journal.All()) EXPECT_EQ(line.find("OnExited"), std::string::npos) << line;
  EXPECT_EQ(machine()._previousState, nullptr);
}

TEST_F(StateMachine, OnStateChangedSeesTheNewCurrentAndTheOldPreviousState) {
  BuildScene();
  world->Step(kFrame);
  brain->SetState(St::GamePlayState::Instance.get());
  brain->SetState(St::PauseState::Instance.get());
  ASSERT_EQ(journal.changes.size(), 3u);
  // Entry 0 is the selection made at start-up. Gameplay is replaced before it was ever entered,
  // yet it is still recorded as the previous state.
  EXPECT_EQ(journal.changes[1].previous, St::MainMenuState::Instance.get());
  EXPECT_EQ(journal.changes[1].current, St::GamePlayState::Instance.get());
  EXPECT_EQ(journal.changes[2].previous, St::GamePlayState::Instance.get());
  EXPECT_EQ(journal.changes[2].current, St::PauseState::Instance.get());
}

TEST_F(StateMachine, SelectingTheCurrentStateExitsItAndEntersItAgainOnTheNextFrame) {
  BuildScene();
  world->Step(kFrame);
  St::MainMenuState* menu = St::MainMenuState::Instance.get();
  ASSERT_TRUE(menu->entered());

  std::size_t mark = journal.mark();
  brain->SetState(menu);
  // Only the exit and the change are raised at once, even when the state is replaced by itself.
  EXPECT_EQ(journal.Since(mark), (Lines{"MainMenu_OnExited", "OnStateChanged"}));
  EXPECT_FALSE(menu->entered());
  EXPECT_EQ(machine()._previousState, menu);
  EXPECT_EQ(machine()._currentState, menu);
  EXPECT_EQ(journal.changes.back().previous, menu);

  world->Step(kFrame);
  // The physics step of frame 2 comes before the brain's tick, so it is raised ahead of the new
  // entry.
  EXPECT_EQ(journal.At(2),
            Concat({{"MainMenu_OnFixedExecuted"}, Entering("MainMenu_"), {"MainMenu_OnLateExecuted"}}));
  EXPECT_TRUE(menu->entered());
}

TEST_F(StateMachine, AStateExitedFromItsOwnExitNotificationLeavesTheNestedChoiceCurrent) {
  // A subscriber may switch from inside a notification; the outer switch then records the state
  // current once Exit has returned as the previous one.
  BuildScene();
  world->Step(kFrame);
  struct Redirect {
    GameBrain* brain;
    bool done = false;
    void To() {
      // The main menu is still current while it is being exited, so the nested SetState exits it
      // again and calls this function once more. Without the flag the calls would never end.
      if (done) return;
      done = true;
      brain->SetState(St::CutSceneState::Instance.get());
    }
  } redirect{brain};
  St::MainMenuState::Instance->MainMenu_OnExited.Subscribe(&redirect, &Redirect::To);
  brain->SetState(St::GamePlayState::Instance.get());
  // The nested switch makes the cut scene current first. The outer one then continues, records the
  // cut scene as previous and sets Gameplay, so the outer choice is the one that stays.
  EXPECT_EQ(machine()._currentState, St::GamePlayState::Instance.get());
  EXPECT_EQ(machine()._previousState, St::CutSceneState::Instance.get());
}

// A switch from MainMenu to Gameplay made in frame 2 from the Update of a component created before
// or after the game brain, that is before or after the brain's frame tick.
struct SwitchCase {
  const char* label;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }
  bool afterTheBrain;
  // The notifications expected in the frame of the switch, followed by those of the frame after
  // it.
  Lines frame2;
  Lines frame3;
};

class SwitchOrder : public SceneTest, public ::testing::WithParamInterface<SwitchCase> {};

// Before the brain's tick, the main menu is no longer executed in frame 2 and Gameplay is entered
// in that same frame. After the tick, the main menu has already been executed and Gameplay waits
// for frame 3.
TEST_P(SwitchOrder, RaisesExitAtOnceAndEntersAtTheNextFrameTick) {
  BuildScene();
  Hook* switcher = GetParam().afterTheBrain ? late : early;
  switcher->onUpdate = [&] {
    // The hook runs every frame, so the frame check keeps the switch to a single one.
    if (world->frameCount() == 2) GameBrain::Instance()->SetState(St::GamePlayState::Instance.get());
  };
  StepTo(3, kFrame);
  EXPECT_EQ(journal.At(2), GetParam().frame2);
  EXPECT_EQ(journal.At(3), GetParam().frame3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchOrder,
    ::testing::Values(
        // Gameplay is current but not entered for the rest of frame 2; its first physics step in
        // frame 3 comes before it is entered.
        SwitchCase{
            "AfterTheBrainsTick",
            true,
            {"MainMenu_OnFixedExecuted", "MainMenu_OnExecuted", "MainMenu_OnExited", "OnStateChanged",
             "Gameplay_OnLateExecuted"},
            Concat({{"Gameplay_OnFixedExecuted"}, Entering("Gameplay_"), {"Gameplay_OnLateExecuted"}})},
        SwitchCase{"BeforeTheBrainsTick",
                   false,
                   Concat({{"MainMenu_OnFixedExecuted", "MainMenu_OnExited", "OnStateChanged"},
                           Entering("Gameplay_"),
                           {"Gameplay_OnLateExecuted"}}),
                   {"Gameplay_OnFixedExecuted", "Gameplay_OnExecuted", "Gameplay_OnLateExecuted"}}),
    [](const auto& tested) { return std::string(tested.param.label); });

// Each state raises its own six notifications, not another state's or another field's.
template <class S>
class EveryState : public SceneTest {};
using AllStates = ::testing::Types<St::MainMenuState, St::GamePlayState, St::PauseState, St::CutSceneState,
                                   St::LevelSuccessState, St::LevelFailedState>;
// Each case is named after its state, "EveryState/Pause", not its place in the list.
struct StateName {
  template <class S>
  static std::string GetName(int) {
    const std::string prefix = StateFields<S>::prefix;
    // The prefix ends in an underscore that is not wanted in a test name, so "Pause_" becomes
    // "Pause".
    return prefix.substr(0, prefix.size() - 1);
  }
};
TYPED_TEST_SUITE(EveryState, AllStates, StateName);

TYPED_TEST(EveryState, RaisesItsOwnNotificationsInOrder) {
  // The base class depends on the template parameter, so its members are found only through this.
  this->BuildScene();
  this->world->Step(kFrame);
  const std::string p = StateFields<TypeParam>::prefix;
  TypeParam* state = TypeParam::Instance.get();

  // For the main menu this selects the state that is already current, which exits it and enters it
  // anew, so the same expectations hold for all six types.
  this->brain->SetState(state);
  // The mark is set after the switch to leave the exit and the change out of the comparison.
  std::size_t mark = this->journal.mark();
  this->world->Step(kFrame);
  EXPECT_EQ(this->journal.Since(mark),
            Concat({{p + "OnFixedExecuted"}, Entering(p), {p + "OnLateExecuted"}}));
  EXPECT_TRUE(state->entered());

  // Ticks of an entered state raise no entry notifications.
  mark = this->journal.mark();
  this->world->Step(kFrame);
  Lines ticks{p + "OnExecuted", p + "OnLateExecuted"};
  // Entering the pause stops the clock, so no physics step falls in its second frame. In its first
  // frame one still does, because the steps run before the entry.
  if (!std::is_same_v<TypeParam, St::PauseState>) ticks.insert(ticks.begin(), p + "OnFixedExecuted");
  EXPECT_EQ(this->journal.Since(mark), ticks);

  // The target has to differ from the state under test, so Gameplay goes to the main menu and the
  // others go to Gameplay. The cast gives the two branches a common pointer type.
  St::State* other = std::is_same_v<TypeParam, St::GamePlayState>
                         ? static_cast<St::State*>(St::MainMenuState::Instance.get())
                         : St::GamePlayState::Instance.get();
  mark = this->journal.mark();
  this->brain->SetState(other);
  EXPECT_EQ(this->journal.Since(mark), (Lines{p + "OnExited", "OnStateChanged"}));
  EXPECT_FALSE(state->entered());
}

TEST_F(StateMachine, ThePauseStateStopsTheClockBetweenItsBeforeEnteredAndEntered) {
  BuildScene();
  world->Step(kFrame);
  brain->SetState(St::PauseState::Instance.get());
  EXPECT_EQ(world->timeScale(), 1) << "selecting the pause does not enter it";
  world->Step(kFrame);
  const Journal::Entry* before = journal.Find("Pause_OnBeforeEntered");
  const Journal::Entry* entered = journal.Find("Pause_OnEntered");
  ASSERT_TRUE(before && entered);
  // The journal stores the time scale at the moment of each notification, which places the stop
  // between the two: 1 before, 0 after.
  EXPECT_EQ(before->timeScale, 1);
  EXPECT_EQ(entered->timeScale, 0);
  EXPECT_EQ(world->timeScale(), 0);
}

// The pause is selected and left between two frames, so no tick ever enters it. It is still
// exited, with its notification and its log line, and the clock is not disturbed.
TEST_F(StateMachine, PausingAndResumingBeforeTheNextFrameNeverEntersThePause) {
  BuildScene();
  world->Step(kFrame);
  brain->SetState(St::PauseState::Instance.get());
  brain->SetState(St::GamePlayState::Instance.get());

  EXPECT_EQ(journal.Count("Pause_OnBeforeEntered"), 0u);
  EXPECT_EQ(journal.Count("Pause_OnEntered"), 0u);
  EXPECT_EQ(journal.Count("Pause_OnExited"), 1u);
  EXPECT_EQ(log.Messages(engine::LogLevel::Info), (Lines{"Pause Exit"}));
  EXPECT_EQ(world->timeScale(), 1);

  // The clock never stopped: the next frames keep their physics steps and game time.
  double before = world->time();
  StepTo(3, kFrame);
  EXPECT_EQ(journal.At(2),
            Concat({{"Gameplay_OnFixedExecuted"}, Entering("Gameplay_"), {"Gameplay_OnLateExecuted"}}));
  EXPECT_EQ(journal.At(3),
            (Lines{"Gameplay_OnFixedExecuted", "Gameplay_OnExecuted", "Gameplay_OnLateExecuted"}));
  // Frames 2 and 3 add their full 0.02 s each, 0.04 s in total.
  EXPECT_DOUBLE_EQ(world->time() - before, 2 * kFrame);
}

TEST_F(StateMachine, WhilePausedFrameTicksGoOnAndPhysicsStepsStop) {
  BuildScene();
  // Selected before the brain's tick, so the pause is entered in the same frame, before any
  // physics step could fall to it.
  early->onUpdate = [&] {
    // The check on the frame keeps the pause from being selected again in the frames that follow.
    if (world->frameCount() == 2) brain->SetState(St::PauseState::Instance.get());
  };
  StepTo(2, kFrame);
  ASSERT_EQ(world->timeScale(), 0);
  const double pausedAt = world->time();
  StepTo(6, kFrame);

  EXPECT_EQ(journal.Count("Pause_OnEntered"), 1u);
  EXPECT_EQ(journal.Count("Pause_OnFixedExecuted"), 0u);
  // At a time scale of 0 no physics step falls due, so each paused frame raises only the two frame
  // ticks.
  for (std::uint64_t f = 3; f <= 6; ++f)
    EXPECT_EQ(journal.At(f), (Lines{"Pause_OnExecuted", "Pause_OnLateExecuted"})) << "frame " << f;
  EXPECT_EQ(world->time(), pausedAt) << "game time stands still";

  brain->SetState(St::GamePlayState::Instance.get());
  const Journal::Entry* exited = journal.Find("Pause_OnExited");
  ASSERT_NE(exited, nullptr);
  EXPECT_EQ(exited->timeScale, 1) << "the clock runs again when the exit is announced";
  world->Step(kFrame);
  // The physics step in frame 7 shows that game time advances again, even before Gameplay is
  // entered.
  EXPECT_EQ(journal.At(7),
            Concat({{"Gameplay_OnFixedExecuted"}, Entering("Gameplay_"), {"Gameplay_OnLateExecuted"}}));
}

// Leaving the pause does not bring back an earlier scale: the 0.5 set during the pause is replaced
// by 1. Code that wants another scale has to set it after the exit.
TEST_F(StateMachine, LeavingThePauseSetsTheTimeScaleToOneWhateverItWas) {
  BuildScene();
  world->Step(kFrame);
  brain->SetState(St::PauseState::Instance.get());
  world->Step(kFrame);
  ASSERT_EQ(world->timeScale(), 0);
  world->SetTimeScale(0.5);  // changed elsewhere during the pause
  world->Step(kFrame);
  brain->SetState(St::GamePlayState::Instance.get());
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_EQ(log.Messages(engine::LogLevel::Info), (Lines{"Pause Exit"}));
}

TEST_F(StateMachine, TheTickOperationsForwardToTheCurrentState) {
  BuildScene();
  world->Step(kFrame);
  std::size_t mark = journal.mark();
  machine().FixedUpdateState();
  machine().UpdateState();
  machine().LateUpdateState();
  machine().EnterState();
  machine().ExitState();
  // EnterState adds no line to this list, because the main menu was already entered in the first
  // frame.
  EXPECT_EQ(journal.Since(mark), (Lines{"MainMenu_OnFixedExecuted", "MainMenu_OnExecuted",
                                        "MainMenu_OnLateExecuted", "MainMenu_OnExited"}));
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get())
      << "ExitState keeps the state current";
}

// A machine made on its own has no current state until one is selected, and these four calls must
// cope with that. It has its own journal because the fixture's one does not watch it.
TEST_F(StateMachine, TheTickOperationsDoNothingWithoutACurrentState) {
  St::StateBrain fresh;
  Journal own;
  own.WatchAll(fresh);
  fresh.UpdateState();
  fresh.FixedUpdateState();
  fresh.LateUpdateState();
  fresh.ExitState();
  EXPECT_TRUE(own.entries.empty());
  EXPECT_EQ(fresh._currentState, nullptr);
}

TEST_F(StateMachine, ASecondStateMachineLeavesEverySharedStateAtTheFirstMachines) {
  St::StateBrain first;
  // Remembers which objects are shared now, so that the comparison after the second machine is
  // made shows whether any was replaced.
  const auto shared = SharedStates();
  for (St::State* s : shared) ASSERT_NE(s, nullptr);
  St::StateBrain second;
  EXPECT_EQ(SharedStates(), shared);

  // The second machine did make states of its own: without the first ones shared, a third machine's
  // states become shared, and they are new objects.
  St::ResetSharedStates();
  St::StateBrain third;
  const auto thirds = SharedStates();
  for (std::size_t i = 0; i < thirds.size(); ++i) {
    ASSERT_NE(thirds[i], nullptr);
    EXPECT_NE(thirds[i], shared[i]) << "state " << i;
  }
}

// Both brains have a machine of their own, but they select through the shared main menu, which
// belongs to the brain added first. That brain also remains the one returned by Instance.
TEST_F(StateMachine, ASecondGameBrainSelectsTheFirstMachinesMainMenu) {
  world->BeginBatch();
  Add<Vandrel::Core::Sounds::SoundBrain>("SoundBrain");
  Add<Vandrel::Core::Pool::PoolBrain>("PoolBrain");
  Add<Vandrel::Core::Level::LevelBrain>("LevelBrain");
  GameBrain* one = Add<GameBrain>("One");
  // Taken before the second brain is added, so the later checks can tell whether that brain
  // replaced the shared state.
  St::State* menu = St::MainMenuState::Instance.get();
  GameBrain* two = Add<GameBrain>("Two");
  world->EndBatch();
  world->Step(kFrame);
  EXPECT_EQ(St::MainMenuState::Instance.get(), menu);
  EXPECT_EQ(one->stateBrain()._currentState, menu);
  EXPECT_EQ(two->stateBrain()._currentState, menu);
  EXPECT_EQ(GameBrain::Instance(), one);
}

}  // namespace
}  // namespace fwtest
