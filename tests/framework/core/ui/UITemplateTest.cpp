/*
 * Drives UITemplate through a small scene and checks what a player would see: the shown panels,
 * the titles, the payments and the state of the game. A test sets the preferences or content it
 * needs, calls Boot, then clicks buttons by path or calls the handlers directly. Some effects are
 * there when the call returns and others only after world->Step, so the place of each Step is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkScene.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/ui/MatchHooks.h"
#include "framework/core/ui/UITemplate.h"

namespace fwtest {
namespace {

using Vandrel::Core::Level::LevelBrain;
using Vandrel::Core::UI::UITemplate;

// Stands in for the game's money manager and HUD holder.
class FakeMatch final : public engine::Component,
                        public Vandrel::Core::UI::IMoneyReceiver,
                        public Vandrel::Core::UI::IMatchPrizeHolder {
 public:
  // A payment of 0 is kept too, so the tests can tell a payout of nothing, {0}, from no payout at
  // all, an empty list.
  void changeMoney(std::int32_t value) override { paid.push_back(value); }
  std::int32_t matchPrize() const override { return prize; }
  void setActiveCanvasFalse(bool isOkay) override { canvas.push_back(isOkay); }
  std::vector<std::int32_t> paid;
  std::vector<bool> canvas;
  std::int32_t prize = 150;
};

// The fixture's UI scene: panels Menu, Play, Pause, Win, Fail and Always, three title labels and a
// button for each operation.
class UITemplateTest : public WorldTest {
 protected:
  void SetUp() override {
    contentRoot = MM_TEST_FIXTURES "/levels";
    Vandrel::Core::RegisterFrameworkTypes();
    engine::TypeRegistry::Global().AddComponent<FakeMatch>("FakeMatch");
    WorldTest::SetUp();
  }
  // Kept apart from SetUp so that a test can write preferences first: with levelnum at 4 the
  // titles already read Level 4 when Boot returns. ASSERT_TRUE needs a function that returns void.
  void Boot() {
    world->assets().LoadScene("UITest");
    world->StartNewComponents();
    ui = world->FindFirstObjectOfType<UITemplate>();
    match = world->FindFirstObjectOfType<FakeMatch>();
    levels = LevelBrain::Instance();
    ASSERT_TRUE(ui && match && levels);
  }
  // Paths are relative to the template's own transform. An unknown path gives null, and Shown and
  // Click dereference the result, so they need a path that exists.
  engine::GameObject* Find(const char* path) const {
    engine::Transform* t = ui->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  St::StateBrain& machine() const { return GameBrain::Instance()->stateBrain(); }
  bool Shown(const char* path) const { return Find(path)->activeInHierarchy(); }
  // Which state panels are shown, in the order Menu, Play, Pause, Win, Fail.
  std::string Panels() const {
    std::string s;
    // A shown panel gives its first letter, a hidden one a dot. Play and Pause share the P, so its
    // position tells them apart: .P... is Play and ..P.. is Pause.
    for (const char* p : {"Menu", "Play", "Pause", "Win", "Fail"}) s += Shown(p) ? p[0] : '.';
    return s;
  }
  void Click(const char* path) { Find(path)->GetComponent<engine::Button>()->Click(); }
  Lines Titles() const {
    Lines out;
    for (const auto& label : ui->levelLabels()) out.push_back(label->text);
    return out;
  }
  Lines Starts() const {
    Lines out;
    // Searching backwards from position 0 can match only at the start, so this keeps the lines
    // that begin with Start.
    for (const auto& l : events.lines)
      if (l.rfind("Start", 0) == 0) out.push_back(l);
    return out;
  }

  UITemplate* ui = nullptr;
  FakeMatch* match = nullptr;
  LevelBrain* levels = nullptr;
};

TEST_F(UITemplateTest, CreationShowsTheConfiguredHintTheAlwaysPanelAndTheTitles) {
  prefs.SetInt("levelnum", 4);
  Boot();
  EXPECT_FALSE(Shown("Hint Tap"));
  EXPECT_TRUE(Shown("Hint Swerve")) << "the settings ask for the Swerve hint";
  EXPECT_FALSE(Shown("Hint Swerve Again")) << "only the first entry of the type";
  EXPECT_TRUE(Shown("Always"));
  EXPECT_EQ(Panels(), ".....") << "no state has been entered yet";
  EXPECT_EQ(Titles(), (Lines{"Level 4", "Level 4", "Level 4"}));
}

TEST_F(UITemplateTest, PanelsFollowTheStatesOnTheFrameTheyAreEntered) {
  Boot();
  EXPECT_EQ(Panels(), ".....");
  world->Step(0.02);
  EXPECT_EQ(Panels(), "M....");

  Click("Menu/Start");
  EXPECT_EQ(Panels(), "M....") << "the gameplay state is entered on the next tick";
  world->Step(0.02);
  EXPECT_EQ(Panels(), ".P...");

  Click("Play/Pause");
  EXPECT_EQ(Panels(), ".P...");
  world->Step(0.02);
  EXPECT_EQ(Panels(), "..P..");
  EXPECT_EQ(world->timeScale(), 0);

  Click("Pause/Resume");
  // Pausing had to wait for a tick, but resuming takes effect inside the click, for panel and
  // clock alike. The Step below checks that the next tick leaves the panel as it is.
  EXPECT_EQ(Panels(), ".P...") << "resume shows the gameplay panel at once";
  EXPECT_EQ(world->timeScale(), 1);
  world->Step(0.02);
  EXPECT_EQ(Panels(), ".P...");
}

TEST_F(UITemplateTest, NextLevelFromAnIdLevelTitlesTheNewLevelWithTheNextNumber) {
  prefs.SetInt("levelindex", 0);
  prefs.SetInt("levelnum", 4);
  // The level after Alpha is an Id level too here, so its title shows the number.
  world.reset();
  // The state objects are reached through static Instance pointers and outlive a world, so they
  // are reset after the old world is dropped and before the next is built.
  St::ResetSharedStates();
  Rebuild();
  world->assets().SetOverride("Levels/Level B.json", "/levelNameType", "\"Id\"");
  Boot();
  world->Step(0.02);
  Click("Menu/Start");
  world->Step(0.02);
  GameBrain::Instance()->SuccessLevel();
  world->Step(0.02);
  EXPECT_EQ(Panels(), "...W.");
  Click("Win/Next");
  // levelnum was 4 and the level just left is an Id level, so the number moves on by one to 5.
  EXPECT_EQ(Titles(), (Lines{"Level 5", "Level 5", "Level 5"}));
  EXPECT_EQ(match->paid, (std::vector<std::int32_t>{150})) << "the whole prize";
  EXPECT_EQ(match->canvas, (std::vector<bool>{true}));
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
  EXPECT_FALSE(levels->isLevelStarted);
  world->Step(0.02);
  EXPECT_EQ(Panels(), "M....");
}

TEST_F(UITemplateTest, NextLevelFromABonusLevelKeepsTheNumber) {
  prefs.SetInt("levelindex", 1);
  prefs.SetInt("levelnum", 4);
  Boot();
  EXPECT_EQ(Titles()[0], "Treasure Cove") << "a bonus level's title is its name";
  // The handler is called directly, with no level won beforehand. After two moves, off the bonus
  // level and off the named one, levelnum must still be 4.
  ui->NextLevelButton();
  EXPECT_EQ(Titles()[0], "Level Beach") << "a named level's title is Level and its name";
  ui->NextLevelButton();
  EXPECT_EQ(Titles()[0], "Level 4") << "the number did not move past the bonus or named level";
}

TEST_F(UITemplateTest, RestartIntoPlayPaysHalfThePrizeRoundedDown) {
  struct Case {
    // Halves are whole numbers: 75 gives 37 and 1 gives 0. A half of 0 is still paid, so {0} is
    // expected.
    std::int32_t prize, paid;
  } cases[] = {{150, 75}, {75, 37}, {0, 0}, {1, 0}};
  Boot();
  world->Step(0.02);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize);
    match->paid.clear();
    match->prize = c.prize;
    std::size_t starts = Starts().size();
    ui->RestartButton(false);
    EXPECT_EQ(match->paid, (std::vector<std::int32_t>{c.paid}));
    EXPECT_TRUE(levels->isLevelStarted);
    EXPECT_EQ(machine()._currentState, St::GamePlayState::Instance.get());
    EXPECT_EQ(Starts().size(), starts + 1) << "a restart into play is a new start";
  }
}

TEST_F(UITemplateTest, RestartToTheMenuRebuildsTheLevelAndPaysNothing) {
  Boot();
  world->Step(0.02);
  Click("Menu/Start");
  world->Step(0.02);
  Click("Play/Pause");
  world->Step(0.02);
  // A handle turns false once its object is destroyed, which a raw pointer could not show, so it
  // proves that the old level copy is gone.
  engine::Handle<engine::GameObject> copy = levels->currentLevelObject;
  Click("Pause/Menu");
  EXPECT_EQ(world->timeScale(), 1) << "leaving the pause runs the clock again";
  EXPECT_FALSE(copy);
  EXPECT_TRUE(levels->currentLevelObject);
  EXPECT_FALSE(levels->isLevelStarted);
  EXPECT_TRUE(match->paid.empty());
  EXPECT_EQ(match->canvas, (std::vector<bool>{true}));
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
}

// The exit button asks first, over a paused match; elsewhere it does nothing.
TEST_F(UITemplateTest, ExitAsksOverAPausedMatchAndOnlyThere) {
  Boot();
  world->Step(0.02);
  ui->ExitButton();
  world->Step(0.02);
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get()) << "nothing to leave on the menu";
  EXPECT_FALSE(Shown("Ask"));
  Click("Menu/Start");
  world->Step(0.02);
  ui->ExitButton();
  world->Step(0.02);
  EXPECT_EQ(machine()._currentState, St::PauseState::Instance.get());
  EXPECT_EQ(world->timeScale(), 0) << "the clock stands while the question is asked";
  EXPECT_TRUE(Shown("Ask"));
  // The game is in the pause state, yet the question stands in for the pause panel, so none of the
  // five is shown.
  EXPECT_EQ(Panels(), ".....");
  ui->ExitButton();
  world->Step(0.02);
  EXPECT_TRUE(Shown("Ask")) << "asked once";
  ui->ResumeButton();
  EXPECT_FALSE(Shown("Ask"));
  EXPECT_EQ(Panels(), ".P...");
  EXPECT_TRUE(levels->isLevelStarted);
  // The pause button's own pause shows the pause panel, not the question.
  Click("Play/Pause");
  world->Step(0.02);
  EXPECT_EQ(Panels(), "..P..");
  EXPECT_FALSE(Shown("Ask"));
  ui->ResumeButton();
  ui->ExitButton();
  world->Step(0.02);
  ui->RestartButton(true);
  world->Step(0.02);
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
  EXPECT_FALSE(Shown("Ask"));
  EXPECT_TRUE(match->paid.empty()) << "leaving a level in play pays nothing";
}

TEST_F(UITemplateTest, LeavingALostLevelForTheMenuPaysHalfThePrize) {
  struct Case {
    std::int32_t prize, paid;
  } cases[] = {{150, 75}, {75, 37}, {50, 25}};
  Boot();
  world->Step(0.02);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize);
    Click("Menu/Start");
    world->Step(0.02);
    GameBrain::Instance()->FailLevel();
    world->Step(0.02);
    // Cleared after the failure, so that only what RestartButton pays is compared. The prize set
    // now, with the level already lost, still decides the payout: 50 pays 25.
    match->paid.clear();
    match->prize = c.prize;
    ui->RestartButton(true);
    EXPECT_EQ(match->paid, (std::vector<std::int32_t>{c.paid}));
    EXPECT_FALSE(levels->isLevelStarted);
    EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
    world->Step(0.02);
  }
}

TEST_F(UITemplateTest, ADestroyedTemplateNoLongerFollowsTheStates) {
  Boot();
  world->Step(0.02);
  engine::GameObject* menu = Find("Menu");
  // Taken before the destruction, because ui dangles afterwards and Find can no longer be used to
  // see whether the panel went too.
  engine::Handle<engine::GameObject> menuHandle = menu;
  engine::DestroyImmediate(&ui->gameObject());
  world->Step(0.02);
  // A state change and a level change now run with the template gone. A handler it had left
  // subscribed would still be called here, and the error log has to stay empty.
  GameBrain::Instance()->SuccessLevel();
  world->Step(0.02);
  levels->LoadNextLevel();
  EXPECT_FALSE(menuHandle);
  EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace fwtest
