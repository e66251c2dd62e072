// The pieces on the board across a restart: a game started again finds every piece where it was
// left, and one started in the middle of the lessons can still do the lesson that is due.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "game/BoardScene.h"
#include "game/tutorial/TutorialFinger.h"
#include "support/CaseName.h"

namespace boardtest {
namespace {

using Levels = std::array<std::int32_t, 8>;  // the level of each area's piece, 0 for none

class RestoredBoardTest : public BoardTest {
 public:
  Levels Pieces() const {
    Levels levels{};
    for (int i = 0; i < 8; ++i)
      if (const Zorbits* piece = Piece(i)) levels[static_cast<std::size_t>(i)] = piece->zorbitData.level;
    return levels;
  }
  Levels Stored() const {
    Levels levels{};
    for (int i = 0; i < 8; ++i)
      levels[static_cast<std::size_t>(i)] = prefs.inner.GetInt("piece_" + std::to_string(i), 0);
    return levels;
  }
  std::string Caption() const { return TutorialFinger::Instance()->tutorialText->text; }
  void Restart() {
    world.reset();
    Boot();
  }
};

TEST_F(RestoredBoardTest, ARestartFindsEveryPieceWhereItWasLeftAndNoneThatWentDownARoad) {
  FinishTutorial();
  prefs.inner.SetInt("money", 1'000'000);
  prefs.inner.SetInt("activeAreas", 3);
  prefs.inner.SetInt("buyAreasCount", 1);
  Boot();
  Buy(0);
  Buy(1);
  DragPiece(*Piece(0), Piece(1)->transform().position());  // a level-2 piece on area 1
  Buy(0);
  DragPiece(*Piece(0), Area(2).transform.position());  // an egg moved to area 2
  Buy(0);
  DragPiece(*Piece(0), Road(1).transform.position());  // sent down road 1
  Frames(60);
  const Levels left{0, 2, 1, 0, 0, 0, 0, 0};
  ASSERT_EQ(Pieces(), left);
  EXPECT_EQ(Stored(), left);

  Restart();
  EXPECT_EQ(Pieces(), left);
  EXPECT_EQ(Stored(), left);
  EXPECT_EQ(Piece(1)->zorbitData.health, Row(1).health);
  EXPECT_FALSE(BuyText(1).gameObject().activeSelf());
  EXPECT_TRUE(BuyText(0).gameObject().activeSelf());
  EXPECT_EQ(LivePieces(), 2u);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(RestoredBoardTest, AnAreaUnderARestoredPieceKnowsItsLevelForUpgradesAndLaterEggs) {
  FinishTutorial();
  prefs.inner.SetInt("money", 1'000'000);
  prefs.inner.SetInt("state_0", 3);
  prefs.inner.SetInt("piece_0", 2);
  Boot();
  EXPECT_EQ(Record(0).level, 3);
  EXPECT_EQ(Slot(0).createLevel, 2);
  Board().OpenButton(nullptr);
  Board().SetBuyLevel(0);
  Board().CloseButton(nullptr);
  EXPECT_EQ(prefs.inner.GetInt("state_0"), 4);
  EXPECT_EQ(Piece(0)->zorbitData.level, 2);
  DragPiece(*Piece(0), Area(1).transform.position());
  Buy(0);
  EXPECT_EQ(Piece(0)->zorbitData.level, 4);
}

// A start in the middle of the lessons, with what a game stopped there could have stored (and,
// for the last cases, what it could not have): the board brought back, the lesson shown, and the
// lesson's own move then done.
struct Resume {
  const char* name;
  std::array<std::int32_t, 3> lessons;  // tutorialBuyIndex, tutorialBuyIndexDouble, tutorialMergeIndex
  Levels stored;
  Levels restored;
  const char* caption;
  std::function<void(RestoredBoardTest&)> lesson;
  const char* done;  // the lesson counter the move raises
  Levels after;
  friend void PrintTo(const Resume& r, std::ostream* os) { *os << r.name; }
};

class ResumedLessons : public RestoredBoardTest, public testing::WithParamInterface<Resume> {};

TEST_P(ResumedLessons, BringBackTheBoardAndLeaveTheLessonDoable) {
  const Resume& r = GetParam();
  const char* keys[] = {"tutorialBuyIndex", "tutorialBuyIndexDouble", "tutorialMergeIndex"};
  for (std::size_t i = 0; i < 3; ++i) prefs.inner.SetInt(keys[i], r.lessons[i]);
  for (std::size_t i = 0; i < 8; ++i)
    if (r.stored[i]) prefs.inner.SetInt("piece_" + std::to_string(i), r.stored[i]);
  prefs.inner.SetInt("money", 1'000'000);
  Boot();
  EXPECT_EQ(Pieces(), r.restored);
  EXPECT_EQ(Stored(), r.restored);
  EXPECT_EQ(Caption(), r.caption);
  r.lesson(*this);
  EXPECT_EQ(prefs.inner.GetInt(r.done, 0), 1);
  EXPECT_EQ(Pieces(), r.after);
  EXPECT_EQ(Stored(), r.after);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

void TapArea(RestoredBoardTest& t, int i) {
  t.Board().buyButton(i);
}
void MergeOnto1(RestoredBoardTest& t) {
  t.DragPiece(*t.Piece(0), t.Piece(1)->transform().position());
}
void DropOnRoad0(RestoredBoardTest& t) {
  for (int i = 0; i < 8; ++i)
    if (Zorbits* piece = t.Piece(i); piece && piece->zorbitData.level == 2) {
      t.DragPiece(*piece, t.Road(0).transform.position());
      return;
    }
}

const Resume kResumes[] = {
    {"second buy due",
     {1, 0, 0},
     {1, 0, 0, 0, 0, 0, 0, 0},
     {1, 0, 0, 0, 0, 0, 0, 0},
     "BUY ANOTHER EGG",
     [](RestoredBoardTest& t) { TapArea(t, 1); },
     "tutorialBuyIndexDouble",
     {1, 1, 0, 0, 0, 0, 0, 0}},
    {"merge due",
     {1, 1, 0},
     {1, 1, 0, 0, 0, 0, 0, 0},
     {1, 1, 0, 0, 0, 0, 0, 0},
     "MERGE EGGS",
     MergeOnto1,
     "tutorialMergeIndex",
     {0, 2, 0, 0, 0, 0, 0, 0}},
    {"road drop due",
     {1, 1, 1},
     {1, 2, 0, 0, 0, 0, 0, 0},
     {1, 2, 0, 0, 0, 0, 0, 0},
     "DRAG THE EGG",
     DropOnRoad0,
     "tutorialRoadIndex",
     {1, 0, 0, 0, 0, 0, 0, 0}},
    // What no game stopped in the lessons could have left: only what the lessons before bought
    // comes back, on the lessons' own areas.
    {"first buy due with an egg stored",
     {0, 0, 0},
     {1, 2, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     "BUY EGG",
     [](RestoredBoardTest& t) { TapArea(t, 0); },
     "tutorialBuyIndex",
     {1, 0, 0, 0, 0, 0, 0, 0}},
    {"second buy due with the egg on the finger's area",
     {1, 0, 0},
     {0, 1, 0, 0, 0, 0, 0, 0},
     {1, 0, 0, 0, 0, 0, 0, 0},
     "BUY ANOTHER EGG",
     [](RestoredBoardTest& t) { TapArea(t, 1); },
     "tutorialBuyIndexDouble",
     {1, 1, 0, 0, 0, 0, 0, 0}},
    {"merge due with the eggs elsewhere and one too many",
     {1, 1, 0},
     {0, 0, 1, 1, 1, 0, 0, 0},
     {1, 1, 0, 0, 0, 0, 0, 0},
     "MERGE EGGS",
     MergeOnto1,
     "tutorialMergeIndex",
     {0, 2, 0, 0, 0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Board, ResumedLessons, testing::ValuesIn(kResumes), support::CaseName());

}  // namespace
}  // namespace boardtest
