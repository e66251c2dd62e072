// The board's and the canvas's labels on every board (two to eight areas, cheap and dear levels,
// upgrade mode) and on phones from 9:16 to 9:21 and a 3:4 tablet, laid out as the renderer lays
// them out: no two overlap, none leaves the screen, none is drawn too small to read; and the
// camera keeps every area and both ends of every road on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "LabelBoxes.h"
#include "app/session/Runner.h"
#include "app/session/ScreenFit.h"
#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/board/BuyState.h"
#include "game/match/FightList.h"
#include "game/screen/ScreenPlacement.h"
#include "game/tutorial/TutorialFinger.h"
#include "support/CaseName.h"
#include "support/DefaultContent.h"

namespace {

using desktop_test::LabelBox;

struct Screen {
  int width, height;
};

// From the 9:16 phone to the 9:21 one and a 3:4 tablet, and the phone the layout is made for at
// two pixel densities; small phones as a page sees them, the tablet at a pixel ratio of 1, and a
// laptop and a monitor, which show the game in a portrait column of their height.
constexpr Screen kLabelScreens[] = {{1080, 2340}, {720, 1560},  {1080, 1920}, {1080, 2400},
                                    {1080, 2520}, {1536, 2048}, {720, 1280},  {360, 800},
                                    {390, 844},   {768, 1024},  {1280, 720},  {1920, 1080}};

struct Board {
  const char* what;
  int areas;           // owned
  std::string levels;  // pref lines of area levels
  bool upgrading;
};

const Board kBoards[] = {
    {"two areas, the first offer", 2, "", false},
    {"three areas", 3, "", false},
    {"five areas of mixed levels", 5, "pref state_0 4\npref state_2 7\n", false},
    {"seven areas, the last offer", 7, "pref state_1 9\npref state_6 8\n", false},
    {"eight areas of high levels", 8, "pref state_0 9\npref state_3 8\npref state_7 8\n", false},
    {"upgrade mode on two areas", 2, "", true},
    {"upgrade mode on five", 5, "pref state_0 4\npref state_4 9\n", true},
    {"upgrade mode on eight, dear upgrades", 8,
     "pref state_0 8\npref state_1 7\npref state_2 9\npref state_5 6\npref state_7 8\n", true},
};

std::string Script(const Board& b) {
  std::ostringstream s;
  s << "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
       "pref tutorialRoadIndex 1\n";
  s << "pref activeAreas " << b.areas << "\npref buyAreasCount " << b.areas - 2 << "\n" << b.levels;
  s << "pref money 100000\nboot SampleScene\nframes 1\nclick \"Start Button\"\nframes 5\n";
  if (b.upgrading) s << "click \"Upgrade Button\"\nframes 2\n";
  return s.str();
}

// The world's screen on that display: the display itself, or the column a wide one shows.
Screen WorldScreen(const Screen& display) {
  const desktop::ScreenFit fit = desktop::FitScreen(display.width, display.height);
  return {fit.width, fit.height};
}

headless::RunOptions Options(const Screen& display) {
  const Screen screen = WorldScreen(display);
  return DefaultContentInMemory(screen.width, screen.height);
}

std::string Named(const Board& b, const Screen& s) {
  return std::string(b.what) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

// A label reads when a line of it is at least 20 pixels on the 1080 x 2340 phone, about the
// smallest price on an area there, and as much of another screen as that is of the phone: the
// smaller of the two sides' ratios (a tablet's board is sized by its height).
float LeastLine(const Screen& s) {
  return 20.0f * std::min(static_cast<float>(s.width) / 1080, static_cast<float>(s.height) / 2340);
}

// One screen a case, so that they run side by side.
class LabelLayoutOnScreen : public testing::TestWithParam<Screen> {};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

TEST_P(LabelLayoutOnScreen, OnEveryBoardLabelsStayApartOnScreenAndReadable) {
  const Screen screen = WorldScreen(GetParam());
  for (const Board& board : kBoards) {
    const std::string where = Named(board, screen);
    std::ostringstream trace, diagnostics;
    headless::Runner runner(Options(screen), trace);
    ASSERT_EQ(runner.RunScript(Script(board), diagnostics), 0) << where << ": " << diagnostics.str();
    const std::vector<LabelBox> labels = desktop_test::ShownLabels(*runner.world());

    int onAreas = 0;
    for (const LabelBox& l : labels) onAreas += l.inScene;
    // Every empty owned area has a label (an egg would hide it; none is bought here), and so does
    // the offer unless the board is full or in upgrade mode.
    const int expected = board.areas + (board.areas < 8 && !board.upgrading ? 1 : 0);
    EXPECT_EQ(onAreas, expected) << where;

    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const LabelBox& a = labels[i];
      EXPECT_TRUE(desktop_test::Inside(a.box, w, h)) << where << ": off the screen: " << Describe(a);
      EXPECT_GE(a.lineHeight, LeastLine(screen)) << where << ": too small: " << Describe(a);
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        const LabelBox& b = labels[j];
        // Labels in the scene lie under the canvas; pop-ups fly over the rest on purpose.
        if (a.inScene != b.inScene || a.popup || b.popup) continue;
        EXPECT_FALSE(desktop_test::Overlap(a.box, b.box))
            << where << ": " << Describe(a) << " overlaps " << Describe(b);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LabelLayoutOnScreen, testing::ValuesIn(kLabelScreens), support::CaseName());

// The corners of a box shape's top, in the world.
std::vector<engine::Vec3> TopCorners(const engine::GameObject& o) {
  const auto* mesh = o.GetComponent<engine::MeshRenderer>();
  const engine::Vec3 s = mesh ? mesh->size : engine::Vec3{};
  std::vector<engine::Vec3> corners;
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f})
      corners.push_back(o.transform.TransformPoint({x * s.x, s.y * 0.5f, z * s.z}));
  return corners;
}

TEST(LabelLayoutTest, TheCameraKeepsEveryAreaAndRoadOnEveryScreen) {
  const Board& full = kBoards[4];
  for (const Screen& display : kLabelScreens) {
    const Screen screen = WorldScreen(display);
    const std::string where = Named(full, screen);
    std::ostringstream trace, diagnostics;
    headless::Runner runner(Options(screen), trace);
    ASSERT_EQ(runner.RunScript(Script(full), diagnostics), 0) << where << ": " << diagnostics.str();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    std::vector<std::pair<std::string, engine::Vec3>> points;
    BuyState* board = BuyState::Instance();
    ASSERT_NE(board, nullptr);
    for (const auto& area : board->buyAreas)
      if (const engine::GameObject* o = area.Get(); o && o->activeInHierarchy())
        for (const engine::Vec3& p : TopCorners(*o)) points.push_back({o->name, p});
    FightList* fights = FightList::Instance();
    ASSERT_NE(fights, nullptr);
    ASSERT_FALSE(fights->roadsList.empty());
    for (const auto& road : fights->roadsList) {
      for (const auto* end : {road.road.Get(), road.ourFlag.Get(), road.enemyFlag.Get()})
        if (end) points.push_back({end->name, end->transform.position()});
    }
    ASSERT_GE(points.size(), 8u * 4 + 3 * 3) << where;
    for (const auto& [name, p] : points) {
      const engine::Vec3 s = camera->WorldToScreenPoint(p);
      EXPECT_GT(s.z, 0) << where << ": " << name << " is behind the camera";
      EXPECT_TRUE(s.x >= 0 && s.x <= static_cast<float>(screen.width) && s.y >= 0 &&
                  s.y <= static_cast<float>(screen.height))
          << where << ": " << name << " at " << s.x << ", " << s.y << " is off the screen";
    }
  }
}

// The lesson finger's tip (its pivot) lies on the area it means, on every screen: within the
// screen box of the area's top. A point below the area, as it once aimed, missed it everywhere.
TEST(LabelLayoutTest, TheLessonFingerTouchesItsAreaOnEveryScreen) {
  const struct {
    const char* lesson;
    const char* steps;  // after the match has started on a fresh device
    int area;
  } lessons[] = {
      {"buy an egg", "", 0},
      {"buy another egg", "tap area 0\nframes 2\n", 1},
      {"merge, where the sweep starts", "tap area 0\nframes 2\ntap area 1\nframes 2\n", 0},
      {"merge, where the sweep turns", "tap area 0\nframes 2\ntap area 1\nframes 61\n", 1},
  };
  for (const Screen& display : kLabelScreens)
    for (const auto& lesson : lessons) {
      const Screen screen = WorldScreen(display);
      const std::string where = std::string(lesson.lesson) + " at " + std::to_string(display.width) + "x" +
                                std::to_string(display.height);
      std::ostringstream trace, diagnostics;
      headless::Runner runner(Options(display), trace);
      const std::string script =
          std::string("boot SampleScene\nframes 1\nclick \"Start Button\"\nframes 2\n") + lesson.steps;
      ASSERT_EQ(runner.RunScript(script, diagnostics), 0) << where << ": " << diagnostics.str();
      TutorialFinger* tutorial = TutorialFinger::Instance();
      ASSERT_NE(tutorial, nullptr) << where;
      engine::GameObject* finger = tutorial->tutorialObject.Get();
      ASSERT_TRUE(finger && finger->activeInHierarchy()) << where;
      const engine::Vec2 tip = ScreenPlacement::PivotOnScreen(*finger->GetComponent<engine::RectTransform>());
      const engine::GameObject* area =
          BuyState::Instance()->buyAreas.at(static_cast<std::size_t>(lesson.area)).Get();
      ASSERT_NE(area, nullptr) << where;
      const engine::Camera* camera = engine::Camera::main();
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const engine::Vec3& p : TopCorners(*area)) {
        const engine::Vec3 s = camera->WorldToScreenPoint(p);
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
      }
      EXPECT_TRUE(tip.x > x0 && tip.x < x1 && tip.y > y0 && tip.y < y1)
          << where << ": the fingertip at (" << tip.x << ", " << tip.y << ") misses " << area->name << " ("
          << x0 << ".." << x1 << ", " << y0 << ".." << y1 << ")";
      EXPECT_TRUE(tip.x >= 0 && tip.x <= static_cast<float>(screen.width) && tip.y >= 0 &&
                  tip.y <= static_cast<float>(screen.height))
          << where;
    }
}

}  // namespace
