// The four stored lesson counters: each goes from absent to 1 once, through IncreaseIndex, and the
// eggs bought on the board complete the two buy lessons in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/BoardScene.h"
#include "game/tutorial/TutorialFinger.h"

// By name, where the framework would print the lesson's bytes; beside the enum, for the lookup.
inline void PrintTo(TutorialNames name, std::ostream* os) {
  *os << ToString(name);
}

namespace boardtest {
namespace {

// Supplies the parameters of the suite and the lessons that must stay untouched when one is
// completed.
constexpr TutorialNames kLessons[] = {TutorialNames::tutorialBuyIndex, TutorialNames::tutorialBuyIndexDouble,
                                      TutorialNames::tutorialMergeIndex, TutorialNames::tutorialRoadIndex};

// Compares whole lines, so "2. Buy yapılması gerek" does not count as "Buy yapılması gerek".
std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A tutorial manager alone in its world, with nothing of the board around it.
class LoneTutorialTest : public testing::TestWithParam<TutorialNames> {
 protected:
  LoneTutorialTest() {
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    world = std::make_unique<engine::World>(services);
    tutorial = world->CreateObject("TutorialFinger")->AddComponent<TutorialFinger>();
  }
  // Lets the tests address the four separate getters by enum value. The -1 matches neither 0 nor
  // 1, the two values a counter is expected to have here.
  std::int32_t Read(TutorialNames name) const {
    switch (name) {
      case TutorialNames::tutorialBuyIndex:
        return tutorial->tutorialBuyIndex();
      case TutorialNames::tutorialBuyIndexDouble:
        return tutorial->tutorialBuyIndexDouble();
      case TutorialNames::tutorialMergeIndex:
        return tutorial->tutorialMergeIndex();
      case TutorialNames::tutorialRoadIndex:
        return tutorial->tutorialRoadIndex();
    }
    return -1;
  }

  // The world is declared after the store and the log it points to, so it is destroyed before
  // them.
  CountingPrefs prefs;
  support::CapturingLog log;
  std::unique_ptr<engine::World> world;
  TutorialFinger* tutorial = nullptr;
};

// Declared with TEST_F although the fixture takes parameters, so it runs once and must not call
// GetParam.
TEST_F(LoneTutorialTest, OnAFreshDeviceEveryLessonReadsZeroAndReadingStoresNothing) {
  for (TutorialNames lesson : kLessons) EXPECT_EQ(Read(lesson), 0) << ToString(lesson);
  EXPECT_TRUE(prefs.All().empty());
  EXPECT_TRUE(prefs.writes.empty());
}

TEST_P(LoneTutorialTest, IncreaseIndexStoresOneOnceUnderTheLessonsName) {
  const TutorialNames lesson = GetParam();
  const std::string key(ToString(lesson));
  tutorial->IncreaseIndex(lesson);
  EXPECT_EQ(prefs.All(), (std::map<std::string, std::int32_t>{{key, 1}}));
  // The write log holds one key for each store, so a repeated write of the same value would show
  // here even though the stored value looked unchanged.
  EXPECT_EQ(prefs.writes, std::vector<std::string>{key});
  EXPECT_EQ(Read(lesson), 1);
  for (TutorialNames other : kLessons) {
    if (other == lesson) continue;
    EXPECT_EQ(Read(other), 0) << ToString(other);
  }

  // Done already: nothing is written, not even the same value again.
  tutorial->IncreaseIndex(lesson);
  tutorial->IncreaseIndex(lesson);
  EXPECT_EQ(prefs.writes.size(), 1u);
  EXPECT_EQ(prefs.All(), (std::map<std::string, std::int32_t>{{key, 1}}));
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_P(LoneTutorialTest, ReadsTheStoreAtEveryAccessAndCountsAStoredZeroAsNotDone) {
  const TutorialNames lesson = GetParam();
  const std::string key(ToString(lesson));
  // Writing through inner bypasses the write log, leaving it to show just what the tutorial itself
  // stores.
  prefs.inner.SetInt(key, 1);
  EXPECT_EQ(Read(lesson), 1);
  // A cached value would still read 1 after this change behind the tutorial's back.
  prefs.inner.SetInt(key, 0);
  EXPECT_EQ(Read(lesson), 0);
  tutorial->IncreaseIndex(lesson);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(prefs.inner.GetInt(key, -1), 1);
  EXPECT_EQ(prefs.writes, std::vector<std::string>{key});
}

INSTANTIATE_TEST_SUITE_P(Lessons, LoneTutorialTest, testing::ValuesIn(kLessons),
                         [](const auto& tested) { return std::string(ToString(tested.param)); });

// On the board, where the guide's start check logs the lesson it shows each time it runs.
using TutorialOnBoardTest = BoardTest;

TEST_F(TutorialOnBoardTest, ALessonDoneAlreadyDoesNotRunTheStartCheckAgain) {
  Boot();
  const std::string buyLesson = "Buy yapılması gerek";
  // The start check may have run more than once during Boot, so the later counts are compared with
  // this number, not a fixed one.
  const std::size_t shown = Count(log.infos(), buyLesson);
  ASSERT_GE(shown, 1u);
  // The buy lesson is still undone, so the check that follows logs it again even though the merge
  // lesson was the one completed.
  TutorialFinger::Instance()->IncreaseIndex(TutorialNames::tutorialMergeIndex);
  EXPECT_EQ(Count(log.infos(), buyLesson), shown + 1);  // stored, so checked again
  TutorialFinger::Instance()->IncreaseIndex(TutorialNames::tutorialMergeIndex);
  EXPECT_EQ(Count(log.infos(), buyLesson), shown + 1);
  EXPECT_EQ(prefs.GetInt("tutorialMergeIndex"), 1);
}

TEST_F(TutorialOnBoardTest, TheFirstEggCompletesTheFirstLessonTheSecondTheSecondAndAThirdNothing) {
  // Stored before Boot so the board comes up with them, and through inner so they stay out of the
  // write log.
  prefs.inner.SetInt("money", 1'000'000);
  prefs.inner.SetInt("activeAreas", 3);
  prefs.inner.SetInt("buyAreasCount", 1);
  Boot();
  // Returns the lesson keys written since the given position, in order. Buying may store other
  // things too, so keys that do not start with "tutorial" are left out.
  const auto tutorialWrites = [&](std::size_t from) {
    std::vector<std::string> keys;
    for (std::size_t i = from; i < prefs.writes.size(); ++i)
      if (prefs.writes[i].rfind("tutorial", 0) == 0) keys.push_back(prefs.writes[i]);
    return keys;
  };

  // Taken again before each purchase, so each check sees the writes of that purchase alone.
  std::size_t from = prefs.writes.size();
  Board().buyButton(0);
  ASSERT_NE(Piece(0), nullptr);
  EXPECT_EQ(tutorialWrites(from), std::vector<std::string>{"tutorialBuyIndex"});
  EXPECT_EQ(Count(log.infos(), "2. Buy yapılması gerek"), 1u);

  from = prefs.writes.size();
  Board().buyButton(1);
  ASSERT_NE(Piece(1), nullptr);
  EXPECT_EQ(tutorialWrites(from), std::vector<std::string>{"tutorialBuyIndexDouble"});
  // Checked once, by the lesson just done; the first lesson, done already, adds no check.
  EXPECT_EQ(Count(log.infos(), "Merge yapılması gerek"), 1u);

  from = prefs.writes.size();
  Board().buyButton(2);
  ASSERT_NE(Piece(2), nullptr);
  // Both buy lessons are done, so a further egg neither stores a counter nor logs another check.
  EXPECT_EQ(tutorialWrites(from), std::vector<std::string>{});
  EXPECT_EQ(Count(log.infos(), "Merge yapılması gerek"), 1u);
  EXPECT_EQ(prefs.GetInt("tutorialBuyIndex"), 1);
  EXPECT_EQ(prefs.GetInt("tutorialBuyIndexDouble"), 1);
  // Buying leaves the other two counters absent, not stored as 0.
  EXPECT_FALSE(prefs.HasKey("tutorialMergeIndex"));
  EXPECT_FALSE(prefs.HasKey("tutorialRoadIndex"));
}

}  // namespace
}  // namespace boardtest
