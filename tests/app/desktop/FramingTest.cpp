// How the play is framed and what the screens show beside it, on the 1080 x 2340 phone the layout
// is made for (pictures at a third of its pixels): a level-1 creature big enough to make out, the
// board and the roads filling the screen between the HUD's bars, the line where the level is lost
// blinking as an enemy nears it, the lesson's caption clear of where the enemies come from, no
// price drawn under an egg, the game's name and its sound switches on the main menu, and the
// money and the winners on the success panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LabelBoxes.h"
#include "PngImage.h"
#include "app/desktop/DesktopApp.h"
#include "app/session/Runner.h"
#include "engine/physics/Camera.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/board/BuyState.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"
#include "support/DefaultContent.h"
#include "support/TempDir.h"

namespace {

using desktop_test::PngImage;
using desktop_test::Rgb;

constexpr const char* kPastTutorial =
    "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
    "pref tutorialRoadIndex 1\n";

// Runs the script and draws its last frame; `inspect` sees the world after.
PngImage Shot(const std::string& script, int width, int height,
              const std::function<void(headless::Runner&)>& inspect = {}) {
  support::TempDir folder;
  desktop::DesktopOptions options;
  options.run = DefaultContentInMemory(width, height);
  options.script = script;
  options.screenshotPath = (folder.path() / "shot.png").string();
  std::ostringstream trace, diagnostics;
  const int status = desktop::RunScreenshot(options, trace, diagnostics, inspect);
  EXPECT_EQ(status, 0) << diagnostics.str();
  return PngImage(options.screenshotPath);
}

engine::Vec2 OnScreen(const engine::Vec3& world) {
  const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
  return {p.x, p.y};
}

engine::ScreenRect RectOf(const engine::World& world, const char* path) {
  const engine::GameObject* o = world.FindObject(path);
  const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  return rect ? rect->ScreenRectangle() : engine::ScreenRect{};
}

// The corners of every box of a model, in the world.
std::vector<engine::Vec3> Corners(const engine::GameObject& model) {
  std::vector<engine::Vec3> out;
  std::vector<const engine::Transform*> stack{&model.transform};
  while (!stack.empty()) {
    const engine::Transform* t = stack.back();
    stack.pop_back();
    if (!t->gameObject().activeSelf()) continue;
    if (const auto* mesh = t->gameObject().GetComponent<engine::MeshRenderer>())
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f})
            out.push_back(t->TransformPoint({x * mesh->size.x, y * mesh->size.y, z * mesh->size.z}));
    for (const engine::Transform* child : t->children()) stack.push_back(child);
  }
  return out;
}

// A share of the screen's width: the model's span across it, as it stands moved by `by`.
float WidthShare(const std::vector<engine::Vec3>& corners, engine::Vec3 by, float screenWidth) {
  float x0 = 1e9f, x1 = -1e9f;
  for (const engine::Vec3& c : corners) {
    const float x = OnScreen(c + by).x;
    x0 = std::min(x0, x), x1 = std::max(x1, x);
  }
  return (x1 - x0) / screenWidth;
}

TEST(FramingTest, ALevelOneCreatureIsBigAndTheBoardAndRoadsFillTheScreenBetweenTheHudsBars) {
  std::ostringstream trace, diagnostics;
  headless::Runner runner(DefaultContentInMemory(1080, 2340), trace);
  const std::string script =
      std::string(kPastTutorial) +
      "pref activeAreas 8\npref buyAreasCount 6\npref money 1000\nboot SampleScene\nframes 1\n"
      "click \"Start Button\"\ntap area 0\ndrag area 0 road 1\nseconds 1\n";
  ASSERT_EQ(runner.RunScript(script, diagnostics), 0) << diagnostics.str();
  GameManager* match = GameManager::Instance();
  ASSERT_TRUE(match && !match->zorbitList.empty());
  auto* unit = match->zorbitList[0]->GetComponent<Zorbits>();
  ASSERT_TRUE(unit && unit->_animator);
  ASSERT_EQ(unit->zorbitData.level, 1);
  const std::vector<engine::Vec3> corners = Corners(unit->_animator->gameObject());
  ASSERT_FALSE(corners.empty());

  // Where it hatched, and moved half way up its road and to the road's far end.
  FightList* fights = FightList::Instance();
  ASSERT_TRUE(fights && fights->Road(1));
  auto* slot = fights->Road(1)->road->GetComponent<MergeState>();
  ASSERT_TRUE(slot && slot->path);
  const engine::BezierPath& path = *slot->path;
  const engine::Vec3 here = unit->transform().position();
  const engine::Vec3 start = path.GetPointAtDistance(0), middle = path.GetPointAtDistance(path.length() / 2),
                     end = path.GetPointAtDistance(path.length() * 0.999f);
  EXPECT_GE(WidthShare(corners, start - here, 1080), 0.09f) << "at its slot";
  EXPECT_GE(WidthShare(corners, middle - here, 1080), 0.08f) << "half way up its road";
  EXPECT_GE(WidthShare(corners, end - here, 1080), 0.07f) << "at the enemy's end";

  // A full board ends just above the lower buttons and the enemy's flags just below the upper
  // bar: neither leaves a band of empty ground of more than a twentieth of the screen.
  const engine::World& world = *runner.world();
  const float buttonsTop = RectOf(world, "UI/Safe Area/HUD/Upgrade Button").y +
                           RectOf(world, "UI/Safe Area/HUD/Upgrade Button").height;
  const float barBottom = RectOf(world, "UI/Safe Area/HUD/Money Display").y;
  float boardBottom = 1e9f;
  for (const auto& area : BuyState::Instance()->buyAreas)
    if (const engine::GameObject* a = area.Get(); a && a->activeInHierarchy())
      for (float x : {-0.7f, 0.7f})
        boardBottom = std::min(boardBottom, OnScreen(a->transform.TransformPoint({x, 0.1f, -0.7f})).y);
  float flagsTop = 0;
  for (const Roads& road : fights->roadsList)
    flagsTop =
        std::max(flagsTop, OnScreen(road.enemyFlag->transform.position() + engine::Vec3{0, 0.75f, 0}).y);
  EXPECT_GT(boardBottom, buttonsTop);
  EXPECT_LT(boardBottom - buttonsTop, 2340 * 0.05f) << "empty ground below the board";
  EXPECT_LT(flagsTop, barBottom);
  EXPECT_LT(barBottom - flagsTop, 2340 * 0.05f) << "empty ground above the enemy's flags";
}

// The road's middle at the share of its path where the level is lost, moved across the road.
engine::Vec2 LossLine(std::size_t road, float across) {
  FightList* fights = FightList::Instance();
  auto* slot = fights->Road(static_cast<std::int32_t>(road))->road->GetComponent<MergeState>();
  const engine::BezierPath& path = *slot->path;
  engine::Vec3 at = path.GetPointAtDistance(PathFollower::kLoseRatio * path.length());
  at.x = slot->transform().position().x + across;
  at.y = 0.06f;
  return OnScreen(at);
}

bool Red(const Rgb& p) {
  return p.r > 170 && p.g < 90 && p.b < 90;
}

TEST(FramingTest, TheLineWhereTheLevelIsLostShowsAndBlinksRedAsAnEnemyNearsIt) {
  const std::string start =
      std::string(kPastTutorial) + "boot SampleScene\nframes 1\nclick \"Start Button\"\n";
  engine::Vec2 at{};
  const PngImage calm =
      Shot(start + "frames 30\n", 360, 780, [&](headless::Runner&) { at = LossLine(0, -0.26f); });
  // A white stripe across the road there while no enemy is near.
  const Rgb p = calm.At(at.x, at.y);
  EXPECT_TRUE(p.r > 200 && p.g > 200 && p.b > 200) << p.r << "," << p.g << "," << p.b;

  // Nothing is sent: the first enemy walks down road 0 (the nearest road of the first level's
  // first spawn) and nears the line; over a third of a second the stripe turns red.
  int red = 0;
  for (int k = 0; k < 20; k += 2) {
    const PngImage near =
        Shot(start + "until units.0.ratio > 0.5 30\nuntil units.0.ratio < 0.15 60\nframes " +
                 std::to_string(k + 1) + "\n",
             360, 780, [&](headless::Runner&) {
               const auto* enemy = GameManager::Instance()->enemyZorbitList[0]->GetComponent<Zorbits>();
               at = LossLine(static_cast<std::size_t>(enemy->zorbitData.roadIndex), -0.26f);
             });
    red += Red(near.At(at.x, at.y));
  }
  EXPECT_GE(red, 2);
}

TEST(FramingTest, TheRoadLessonsCaptionLeavesTheRoadsFarEndsClear) {
  std::ostringstream trace, diagnostics;
  headless::Runner runner(DefaultContentInMemory(1080, 2340), trace);
  const std::string script =
      "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
      "boot SampleScene\nframes 1\nclick \"Start Button\"\nframes 2\nexpect tutorial.caption == \"DRAG THE "
      "EGG\"\n";
  ASSERT_EQ(runner.RunScript(script, diagnostics), 0) << diagnostics.str();
  const auto labels = desktop_test::ShownLabels(*runner.world());
  const auto caption =
      std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.text == "DRAG THE EGG"; });
  ASSERT_NE(caption, labels.end());
  for (const Roads& road : FightList::Instance()->roadsList) {
    auto* slot = road.road->GetComponent<MergeState>();
    const engine::BezierPath& path = *slot->path;
    // Where its enemies appear, and a unit's length either side.
    for (float d : {-1.0f, 0.0f, 1.0f}) {
      const engine::Vec2 p =
          OnScreen(path.GetPointAtDistance(path.length() + d, engine::EndOfPathInstruction::Stop));
      const engine::ScreenRect& b = caption->box;
      EXPECT_FALSE(p.x >= b.x - 20 && p.x <= b.x + b.width + 20 && p.y >= b.y - 40 &&
                   p.y <= b.y + b.height + 40)
          << "the caption at " << b.x << ", " << b.y << " covers road " << road.road->name << "'s end at "
          << p.x << ", " << p.y;
    }
  }
}

TEST(FramingTest, NoPriceIsDrawnUnderAnEggAfterUpgradeMode) {
  std::ostringstream trace, diagnostics;
  headless::Runner runner(DefaultContentInMemory(1080, 2340), trace);
  const std::string script =
      std::string(kPastTutorial) +
      "pref state_0 3\npref money 3000\nboot SampleScene\nframes 1\nclick \"Start Button\"\n"
      "tap area 0\ntap area 1\nframes 10\nclick \"Upgrade Button\"\nframes 3\n"
      "click \"Done Button\"\nframes 3\n";
  ASSERT_EQ(runner.RunScript(script, diagnostics), 0) << diagnostics.str();
  int onEmptyAreas = 0;
  for (const auto& l : desktop_test::ShownLabels(*runner.world())) {
    EXPECT_EQ(l.name.find("Board/Area 0/"), std::string::npos) << Describe(l);
    EXPECT_EQ(l.name.find("Board/Area 1/"), std::string::npos) << Describe(l);
    onEmptyAreas += l.inScene;
  }
  EXPECT_EQ(onEmptyAreas, 1) << "the offered area's";
}

// Canvas images that dim what lies under them at a screen point.
int VeilsOver(const engine::World& world, engine::Vec2 p) {
  int veils = 0;
  world.ForEachObject([&](const engine::GameObject& o) {
    const auto* image = o.GetComponent<engine::Image>();
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (!image || !rect || !o.activeInHierarchy() || image->color.a < 0.3f || o.name == "Money Popup") return;
    const engine::ScreenRect r = rect->ScreenRectangle();
    veils += p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
  });
  return veils;
}

TEST(FramingTest, TheMainMenuShowsTheGamesNameAndSoundSwitchesWhoseIconsShowTheirState) {
  const std::string menu = std::string(kPastTutorial) + "boot SampleScene\nframes 30\n";
  engine::ScreenRect icon{};
  bool title = false;
  const PngImage on = Shot(menu, 360, 780, [&](headless::Runner& runner) {
    for (const auto& l : desktop_test::ShownLabels(*runner.world())) title |= l.text == "MERGE MARCH";
    icon = RectOf(*runner.world(), "UI/Safe Area/Main Menu/Menu Music Toggle/Icon");
  });
  EXPECT_TRUE(title);
  ASSERT_GT(icon.width, 0);
  const PngImage off =
      Shot(menu + "click \"Menu Music Toggle\"\nframes 2\nexpect prefs.musicMuted == 1\n", 360, 780);
  const engine::Color red{0.92f, 0.18f, 0.16f, 1};
  const float x1 = icon.x + icon.width, y1 = icon.y + icon.height;
  EXPECT_EQ(on.CountNear(icon.x, icon.y, x1, y1, red, 40), 0);
  EXPECT_GT(off.CountNear(icon.x, icon.y, x1, y1, red, 40), 10) << "the switched-off icon is struck through";
  int differ = 0;
  for (float y = icon.y; y < y1; ++y)
    for (float x = icon.x; x < x1; ++x) {
      const Rgb a = on.At(x, y), b = off.At(x, y);
      differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }
  EXPECT_GT(differ, static_cast<int>(icon.width * icon.height * 0.1f));
}

TEST(FramingTest, TheSuccessPanelShowsTheMoneyCountingUpAndLeavesTheWinnersInSight) {
  std::ostringstream trace, diagnostics;
  headless::Runner runner(DefaultContentInMemory(1080, 2340), trace);
  const std::string script =
      std::string(kPastTutorial) +
      "content \"Prefabs/Levels/Level 1.json\" /object/children/2/components/0/enemysRoad []\n"
      "pref activeAreas 3\npref buyAreasCount 1\npref money 1000\nboot SampleScene\nframes 1\n"
      "click \"Start Button\"\ntap area 0\ntap area 1\ntap area 2\ndrag area 0 road 0\n"
      "drag area 1 road 1\ndrag area 2 road 2\nuntil state == LevelSuccess 40\nframes 2\n";
  ASSERT_EQ(runner.RunScript(script, diagnostics), 0) << diagnostics.str();
  engine::World& world = *runner.world();
  const auto* count = world.FindObject("UI/Safe Area/Success/Success Money/Count");
  ASSERT_TRUE(count && count->activeInHierarchy());
  const std::string early = count->GetComponent<engine::Text>()->text;
  runner.RunFrames(60);
  const std::string late = count->GetComponent<engine::Text>()->text;
  EXPECT_LT(std::stoi(early), std::stoi(late)) << "the winners' pay counts up on the panel";
  EXPECT_EQ(late, std::to_string(GameManager::Instance()->moneyValue));
  for (const auto& u : GameManager::Instance()->zorbitList) {
    const engine::Vec2 p = OnScreen(u->transform.position());
    EXPECT_EQ(VeilsOver(world, p), 0) << u->name << " at " << p.x << ", " << p.y;
  }
}

}  // namespace
