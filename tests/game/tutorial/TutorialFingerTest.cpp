// The tutorial's finger: where it taps and sweeps in each lesson, on screens of any shape, where
// the road lesson's sweep starts, and the log line each lesson writes each time it is shown.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/level/LevelBrain.h"
#include "game/BattleScene.h"
#include "game/screen/ScreenPlacement.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

// Boots the battle scene with chosen lesson counters already stored, so that the start check picks
// the wanted lesson, then compares the finger's pivot on screen with world positions projected
// through the main camera. This fixture supplies the readings, and the parameterised ones derived
// from it vary the screen, the tapping lesson or the pieces on the board. Sweeps are sampled by
// stepping frames, 60 to each one-way trip. The log test uses the fixture directly and walks
// through the lessons with IncreaseIndex.
class Guide : public BattleTest {
 public:
  engine::GameObject& Finger() const { return *Tutorial().tutorialObject.Get(); }
  engine::Vec2 FingerAt() const {
    return ScreenPlacement::PivotOnScreen(*Finger().GetComponent<engine::RectTransform>());
  }
  bool Tapping() const { return Finger().GetComponent<engine::Animator>()->GetBool("isTapTap"); }
  // The screen point of a position offset from a buy area, as the main camera sees it.
  engine::Vec2 AreaPoint(int area, engine::Vec3 offset = {}) const {
    // The offset is added in world space, before the projection, so it is not a pixel distance.
    return ScreenOf(Area(area).transform.position() + offset);
  }
  std::string Caption() const { return Tutorial().tutorialText.Get()->text; }
};

// The tolerance is one pixel on each axis separately, and a failure reports both points.
testing::AssertionResult SamePixel(engine::Vec2 got, engine::Vec2 want) {
  if (std::fabs(got.x - want.x) <= 1 && std::fabs(got.y - want.y) <= 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << got.x << ", " << got.y << "), want (" << want.x << ", "
                                     << want.y << ")";
}

// On the segment from `a` to `b`, strictly between its ends.
testing::AssertionResult Between(engine::Vec2 got, engine::Vec2 a, engine::Vec2 b) {
  // The dot product gives t, the share of the way from a to b, and the cross product gives the
  // distance from the line in pixels. From (0, 0) to (100, 0), a finger at (50, 1) has t = 5000 /
  // 10000 = 0.5 and off = 100 / 100 = 1, which passes. If the ends coincide the division yields
  // NaN and the check fails.
  const engine::Vec2 ab{b.x - a.x, b.y - a.y}, ag{got.x - a.x, got.y - a.y};
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  const float t = (ag.x * ab.x + ag.y * ab.y) / length2;
  const float off = std::fabs(ag.x * ab.y - ag.y * ab.x) / std::sqrt(length2);
  // The 5% margins reject a finger still resting at either end, so passing shows that it has
  // really set off.
  if (t > 0.05f && t < 0.95f && off <= 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << got.x << ", " << got.y << "): " << t << " of the way, "
                                     << off << " px off the line";
}

// ---- the tapping lessons ------------------------------------------------------------------------

struct Screen {
  // Becomes part of the test's name, so names must stay distinct once other characters turn into
  // underscores.
  const char* name;
  engine::ScreenState state;
};

// The last two screens carry a rectangle smaller than the screen, so a finger placed relative to
// that area instead of the whole screen would miss.
const Screen kScreens[] = {
    {"the default phone", {}},
    {"a notched phone", {1080, 2340, {0, 102, 1080, 2130}}},
    {"a small tablet", {1536, 2048, {40, 0, 1456, 2048}}},
};

// One tapping lesson: firstEggBought selects it through the stored counter, and the finger is
// expected on the buy area with index area, moved by offset.
struct TapCase {
  const char* name;
  bool firstEggBought;
  int area;
  engine::Vec3 offset;
  const char* caption;
};

const TapCase kTaps[] = {
    {"buy an egg", false, 0, {}, "BUY EGG"},
    {"buy another egg", true, 1, {}, "BUY ANOTHER EGG"},
};

// By name, where the framework would print the cases' bytes (in the listing and on a failure).
void PrintTo(const Screen& screen, std::ostream* os) {
  *os << screen.name;
}
void PrintTo(const TapCase& tap, std::ostream* os) {
  *os << tap.name;
}

class TappingFinger : public Guide, public testing::WithParamInterface<std::tuple<TapCase, Screen>> {};

// The fingertip (the pivot) on the area itself: a point below it missed the area on every screen.
TEST_P(TappingFinger, TapsAtItsAreasScreenPoint) {
  const auto& [tap, screen] = GetParam();
  // Has to be stored before Boot, which already shows the lesson; without it the first lesson
  // would come up.
  if (tap.firstEggBought) prefs.SetInt("tutorialBuyIndex", 1);
  Boot({}, &screen.state);
  EXPECT_EQ(Caption(), tap.caption);
  EXPECT_TRUE(Finger().activeSelf());
  EXPECT_TRUE(Tapping());
  EXPECT_TRUE(SamePixel(FingerAt(), AreaPoint(tap.area, tap.offset)));
  // It stays there.
  Frames(45);
  EXPECT_TRUE(SamePixel(FingerAt(), AreaPoint(tap.area, tap.offset)));
}

// Two lessons on three screens make six tests.
INSTANTIATE_TEST_SUITE_P(Lessons, TappingFinger,
                         testing::Combine(testing::ValuesIn(kTaps), testing::ValuesIn(kScreens)),
                         [](const auto& tested) {
                           std::string name = std::string(std::get<0>(tested.param).name) + " on " +
                                              std::get<1>(tested.param).name;
                           // Test names may hold only letters, digits and underscores, so "buy an
                           // egg on a notched phone" becomes "buy_an_egg_on_a_notched_phone".
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---- the sweeps ---------------------------------------------------------------------------------

class SweepingFinger : public Guide, public testing::WithParamInterface<Screen> {};

TEST_P(SweepingFinger, TheMergeLessonSweepsFromAreaZeroToAreaOneInASecondAndBack) {
  // With both buy lessons stored as done, the merge lesson is the next one shown.
  prefs.SetInt("tutorialBuyIndex", 1);
  prefs.SetInt("tutorialBuyIndexDouble", 1);
  Boot({}, &GetParam().state);
  ASSERT_EQ(Caption(), "MERGE EGGS");
  EXPECT_FALSE(Tapping());
  EXPECT_TRUE(Finger().activeSelf());
  const engine::Vec2 from = AreaPoint(0), to = AreaPoint(1);
  EXPECT_TRUE(SamePixel(FingerAt(), from));
  // Half of a one-way trip, so the finger must be between the areas.
  Frames(30);
  EXPECT_TRUE(Between(FingerAt(), from, to));
  Frames(30);
  EXPECT_TRUE(SamePixel(FingerAt(), to));
  Frames(30);
  EXPECT_TRUE(Between(FingerAt(), from, to));
  Frames(30);
  EXPECT_TRUE(SamePixel(FingerAt(), from));
  // Endlessly.
  Frames(60 * 5);
  // Five more one-way trips, an odd number, leave the finger at the far end.
  EXPECT_TRUE(SamePixel(FingerAt(), to));
}

INSTANTIATE_TEST_SUITE_P(Screens, SweepingFinger, testing::ValuesIn(kScreens), [](const auto& tested) {
  std::string name = tested.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// eggsOn lists the areas given a piece, and sweepFrom is the area where the sweep must then start.
struct RoadCase {
  const char* name;
  std::vector<int> eggsOn;
  int sweepFrom;
  friend void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }
};

class RoadLesson : public Guide, public testing::WithParamInterface<RoadCase> {};

TEST_P(RoadLesson, SweepsFromTheLastAreaHoldingAPieceToTheFirstRoadsSlot) {
  for (const char* key : {"tutorialBuyIndex", "tutorialBuyIndexDouble", "tutorialMergeIndex"})
    prefs.SetInt(key, 1);
  Boot();
  // A third of a trip: a sweep already running would be midway, so the check below must start it
  // afresh to pass.
  Frames(20);
  for (int area : GetParam().eggsOn) {
    engine::GameObject* piece = world->CreateObject("Piece on area " + std::to_string(area));
    // Pieces go into the slots directly and only after Boot, so the next start check has to look
    // at the board again to find them.
    Slot(area).zorbits = piece->AddComponent<Zorbits>();
  }
  // A match may start in this lesson with the finger hidden; the lesson shows it.
  Finger().SetActive(false);
  Tutorial().CheckStartCondition();

  EXPECT_EQ(Caption(), "DRAG THE EGG");
  EXPECT_TRUE(Tutorial().tutorialText.Get()->gameObject().activeSelf());
  EXPECT_TRUE(Finger().activeSelf());
  EXPECT_FALSE(Tapping());
  const engine::Vec2 from = AreaPoint(GetParam().sweepFrom),
                     to = ScreenOf(RoadSlotObject(0).transform.position());
  EXPECT_TRUE(SamePixel(FingerAt(), from));
  Frames(30);
  EXPECT_TRUE(Between(FingerAt(), from, to));
  Frames(30);
  EXPECT_TRUE(SamePixel(FingerAt(), to));
  Frames(60);
  // Another 60 frames bring the finger back, so this sweep returns as the merge one does.
  EXPECT_TRUE(SamePixel(FingerAt(), from));
}

// The highest of areas 0 to 2 that holds a piece wins: pieces on 0 and 2 give 2. Area 3 is not
// considered, so a piece there alone falls back to area 0, as an empty board does.
const RoadCase kRoads[] = {
    {"no piece on the first areas", {}, 0},
    {"a piece on area 0", {0}, 0},
    {"a piece on area 1", {1}, 1},
    {"a piece on area 2", {2}, 2},
    {"pieces on areas 0 and 2", {0, 2}, 2},
    {"pieces on areas 0 and 1", {0, 1}, 1},
    {"pieces on areas 0, 1 and 2", {0, 1, 2}, 2},
    {"a piece on area 3 only", {3}, 0},
};

INSTANTIATE_TEST_SUITE_P(Board, RoadLesson, testing::ValuesIn(kRoads), support::CaseName());

// ---- the log ------------------------------------------------------------------------------------

TEST_F(Guide, EachLessonLogsItsLineOnceEachTimeItIsShown) {
  // This text is also the tail of the next one, so the counts below hold only if LogCount matches
  // whole lines.
  const char* buy = "Buy yapılması gerek";
  const char* again = "2. Buy yapılması gerek";
  const char* merge = "Merge yapılması gerek";
  // Reads the log anew at each call, giving totals since the start rather than increases.
  const auto counts = [&] { return std::vector<int>{LogCount(buy), LogCount(again), LogCount(merge)}; };
  Boot();
  Frames(1);
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0}));
  Tutorial().CheckStartCondition();
  EXPECT_EQ(counts(), (std::vector<int>{2, 0, 0}));

  // IncreaseIndex runs the start check itself after storing, so the second lesson is logged
  // without a separate call.
  Tutorial().IncreaseIndex(TutorialNames::tutorialBuyIndex);
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 0}));
  // A lesson already done is not shown again.
  Tutorial().IncreaseIndex(TutorialNames::tutorialBuyIndex);
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 0}));

  Tutorial().IncreaseIndex(TutorialNames::tutorialBuyIndexDouble);
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 1}));
  // The board checks again at every level load.
  Vandrel::Core::Level::LevelBrain::Instance()->LoadSameLevel(true, false);
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 2}));

  // The road lesson and the finished tutorial log none of the three.
  Tutorial().IncreaseIndex(TutorialNames::tutorialMergeIndex);
  // The check has already run inside IncreaseIndex; this repeats it, so showing the road lesson
  // twice must still leave the three totals unchanged.
  Tutorial().CheckStartCondition();
  Tutorial().IncreaseIndex(TutorialNames::tutorialRoadIndex);
  Tutorial().CheckStartCondition();
  EXPECT_EQ(counts(), (std::vector<int>{2, 1, 2}));
  // With all four counters stored no lesson remains, and the finger is hidden.
  EXPECT_FALSE(Finger().activeSelf());
}

}  // namespace
}  // namespace battletest
