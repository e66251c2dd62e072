/*
 * Checks how the game brain starts its managers, forwards state changes and reports level results.
 * Scenes are built inside a batch, and closing it is what runs the start-up, so missing managers
 * or stored values must be arranged before that point. Outgoing calls land as text in
 * `events.lines` and failures in `log`, and the tests compare both with exact lists. In the scene
 * tests a state switch is made at once but the new state is entered only on a later frame, which
 * is why they step the world between actions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/FrameworkScene.h"

namespace fwtest {
namespace {

using Vandrel::Core::Level::LevelBrain;
using Vandrel::Core::Pool::PoolBrain;
using Vandrel::Core::Sounds::SoundBrain;

// Which of the three managers the scene holds, and which one the start-up must report missing. The
// start-up stops at the first missing manager, so the name reported shows the order of the steps.
struct StartUpCase {
  // Becomes the suffix of the generated test name, so it must be unique within the suite and hold
  // only letters and digits.
  const char* label;
  friend void PrintTo(const StartUpCase& c, std::ostream* os) { *os << c.label; }
  bool sound, pool, level;
  bool brainFirst;  // the game brain created before the managers it starts
  // Null means the start-up must run to its end without logging an error.
  const char* missing;
};

class StartUp : public WorldTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUp, RunsTheManagersThenSocialThenAnalyticsAndStopsAtAMissingManager) {
  const StartUpCase& c = GetParam();
  world->BeginBatch();
  Add<PrefsBrain>("PrefsBrain");  // the level manager reads the saved level through it
  // Creation order must not matter: with the brain first, the managers still exist by the time the
  // batch closes, so the expected results are the same.
  if (c.brainFirst) Add<GameBrain>("GameBrain");
  if (c.sound) Add<SoundBrain>("SoundBrain");
  if (c.pool) Add<PoolBrain>("PoolBrain");
  if (c.level) Add<LevelBrain>("LevelBrain");
  if (!c.brainFirst) Add<GameBrain>("GameBrain");
  EXPECT_TRUE(events.lines.empty()) << "the start-up waits for the batch to close";
  world->EndBatch();

  Lines errors = log.Messages(engine::LogLevel::Error);
  if (!c.missing) {
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(events.lines, (Lines{"sdk social", "sdk analytics"}));
    return;
  }
  // Exactly one error shows that the start-up stopped there: NoPoolNoLevel lacks two managers, yet
  // only PoolBrain may be named.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(c.missing), std::string::npos) << errors[0];
  EXPECT_TRUE(events.lines.empty()) << "social and analytics are left undone";
}

// The cases with several managers missing fix the order of the steps: None must name SoundBrain,
// and NoPoolNoLevel must name PoolBrain rather than LevelBrain.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    ::testing::Values(StartUpCase{"AllPresent", true, true, true, false, nullptr},
                      StartUpCase{"AllPresentBrainFirst", true, true, true, true, nullptr},
                      StartUpCase{"NoSound", false, true, true, false, "SoundBrain"},
                      StartUpCase{"NoPool", true, false, true, false, "PoolBrain"},
                      StartUpCase{"NoLevel", true, true, false, false, "LevelBrain"},
                      StartUpCase{"NoPoolNoLevel", true, false, false, false, "PoolBrain"},
                      StartUpCase{"None", false, false, false, false, "SoundBrain"},
                      StartUpCase{"NoneBrainFirst", false, false, false, true, "SoundBrain"}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(SceneTest, TheStartUpRunsOnceAndBeforeTheFirstFrame) {
  BuildScene();
  EXPECT_EQ(events.lines, (Lines{"sdk social", "sdk analytics"}));
  StepTo(3, kFrame);
  EXPECT_EQ(events.lines, (Lines{"sdk social", "sdk analytics"}));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(SceneTest, SetStateForwardsToTheStateMachine) {
  BuildScene();
  // After one frame the main menu is the current state, so it is the one expected as previous
  // after the switch.
  world->Step(kFrame);
  brain->SetState(St::CutSceneState::Instance.get());
  EXPECT_EQ(machine()._currentState, St::CutSceneState::Instance.get());
  EXPECT_EQ(machine()._previousState, St::MainMenuState::Instance.get());
}

// A level report: which operation, the stored level number (none for a first run), and the event
// that must be sent.
struct ReportCase {
  const char* label;
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.label; }
  bool success;
  // An absent value differs from a stored zero: the first run reports Level_1, while a stored 0
  // reports Level_0.
  std::optional<std::int32_t> stored;
  const char* event;
};

class LevelReport : public SceneTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  St::State* Target() const {
    // The two branches have different pointer types, so one is cast to the common base and the
    // other converts to it.
    return GetParam().success ? static_cast<St::State*>(St::LevelSuccessState::Instance.get())
                              : St::LevelFailedState::Instance.get();
  }
  void Report() const { GetParam().success ? brain->SuccessLevel() : brain->FailLevel(); }
};

TEST_P(LevelReport, SwitchesStateThenSendsTheLevelNumber) {
  // Must be stored before the scene is built, because the start-up already loads the saved level.
  if (GetParam().stored) prefs.SetInt("levelnum", *GetParam().stored);
  BuildScene();
  world->Step(kFrame);
  // Drops the two start-up lines so that the list below holds the report alone.
  events.lines.clear();

  St::State* currentAtSend = nullptr;
  Lines raisedAtSend;
  std::size_t mark = journal.mark();
  // Runs at the moment the report is sent and captures the state and journal then; checking only
  // after the call could not tell whether the switch came first.
  events.onProgression = [&] {
    currentAtSend = machine()._currentState;
    raisedAtSend = journal.Since(mark);
  };
  Report();

  EXPECT_EQ(events.lines, (Lines{GetParam().event}));
  EXPECT_EQ(currentAtSend, Target());
  EXPECT_EQ(raisedAtSend, (Lines{"MainMenu_OnExited", "OnStateChanged"}));
  // The number sent is the level just played; reporting does not move it on.
  if (GetParam().stored)
    EXPECT_EQ(prefs.GetInt("levelnum"), *GetParam().stored);
  else
    EXPECT_FALSE(prefs.HasKey("levelnum"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelReport,
                         ::testing::Values(ReportCase{"SuccessFirstRun", true, std::nullopt,
                                                      "Complete Level_1"},
                                           ReportCase{"SuccessStored12", true, 12, "Complete Level_12"},
                                           ReportCase{"SuccessStored0", true, 0, "Complete Level_0"},
                                           ReportCase{"FailFirstRun", false, std::nullopt, "Fail Level_1"},
                                           ReportCase{"FailStored12", false, 12, "Fail Level_12"},
                                           ReportCase{"FailStored305", false, 305, "Fail Level_305"}),
                         [](const auto& tested) { return std::string(tested.param.label); });

// Only the success flag of each case is used here; the stored number is not written, so the level
// sent plays no part.
TEST_P(LevelReport, TheReportedStateIsEnteredOnTheNextFrame) {
  BuildScene();
  world->Step(kFrame);
  const std::string entered = GetParam().success ? "LevelSuccess_OnEntered" : "LevelFailed_OnEntered";
  Report();
  EXPECT_EQ(journal.Count(entered), 0u);
  world->Step(kFrame);
  EXPECT_EQ(journal.Count(entered), 1u);
  EXPECT_EQ(machine()._currentState, Target());
}

TEST_F(SceneTest, ASecondSuccessExitsTheSuccessStateReselectsItAndReportsAgain) {
  prefs.SetInt("levelnum", 4);
  BuildScene();
  world->Step(kFrame);
  brain->SuccessLevel();
  // The success state must be entered first, since the second report is expected to raise its exit
  // notification.
  world->Step(kFrame);
  St::LevelSuccessState* success = St::LevelSuccessState::Instance.get();
  ASSERT_TRUE(success->entered());

  std::size_t mark = journal.mark();
  brain->SuccessLevel();
  EXPECT_EQ(journal.Since(mark), (Lines{"LevelSuccess_OnExited", "OnStateChanged"}));
  // Selecting the state that is already current is a full switch, so both fields end up holding
  // it.
  EXPECT_EQ(machine()._previousState, success);
  EXPECT_EQ(machine()._currentState, success);
  EXPECT_FALSE(success->entered());

  world->Step(kFrame);
  EXPECT_EQ(journal.Count("LevelSuccess_OnEntered"), 2u);
  EXPECT_TRUE(success->entered());
  // Both reports carry level 4, because reporting leaves the stored number unchanged.
  EXPECT_EQ(events.lines, (Lines{"sdk social", "sdk analytics", "Complete Level_4", "Complete Level_4"}));
}

TEST_F(SceneTest, AReportWithoutPrefsBrainSwitchesButSendsNothing) {
  world->BeginBatch();
  Add<SoundBrain>("SoundBrain");
  Add<PoolBrain>("PoolBrain");
  Add<LevelBrain>("LevelBrain");
  // Present for the start-up, which loads the saved level, and gone by the time of the report.
  auto* prefsBrain = Add<PrefsBrain>("PrefsBrain");
  // Assigned to the fixture's field because `machine()` reads the state machine through it.
  brain = Add<GameBrain>("GameBrain");
  late = Add<Hook>("Late");
  world->EndBatch();
  late->onUpdate = [&] {
    if (world->frameCount() == 2) {
      // Removes the manager at once; a deferred destroy would leave it in place until the end of
      // the frame, after the report.
      engine::DestroyImmediate(&prefsBrain->gameObject());
      brain->FailLevel();
    }
  };
  StepTo(2, kFrame);
  EXPECT_EQ(machine()._currentState, St::LevelFailedState::Instance.get());
  EXPECT_EQ(events.lines, (Lines{"sdk social", "sdk analytics"}));
  Lines errors = log.Messages(engine::LogLevel::Error);
  // The whole log is counted, so this also shows that the start-up itself raised no error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("PrefsBrain"), std::string::npos) << errors[0];
}

TEST_F(SceneTest, ACopiedGameBrainHasAStateMachineOfItsOwn) {
  BuildScene();
  GameBrain copy(*brain);
  EXPECT_NE(&copy.stateBrain(), &brain->stateBrain());
  EXPECT_EQ(copy.stateBrain()._currentState, nullptr);
  // The journal has subscribed to the original's `OnStateChanged`, so zero here shows that
  // subscriptions do not come along with the copy.
  EXPECT_EQ(copy.stateBrain().OnStateChanged.subscriberCount(), 0u);
}

}  // namespace
}  // namespace fwtest
