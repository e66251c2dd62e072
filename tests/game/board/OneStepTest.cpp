// The writes of one operation reach the store in one step, in the game's order: no area without
// its payment and its count, no upgrade without its payment (nor the upgrade lesson's end without its
// upgrade), no lesson counter without the egg's payment, no new level without its prize, no piece
// on the board without what put it there or took it away.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/ui/UITemplate.h"
#include "game/BoardScene.h"
#include "support/CaseName.h"

namespace boardtest {
namespace {

struct Operation {
  const char* name;
  bool newPlayer;  // the lessons not done yet
  std::function<void(BoardTest&)> arrange;
  std::function<void(BoardTest&)> act;
  std::vector<std::string> keys;  // written by the operation, in order
  friend void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }
};

class OneStep : public BoardTest, public testing::WithParamInterface<Operation> {};

TEST_P(OneStep, EveryWriteOfTheOperationIsInOneStepInTheGamesOrder) {
  const Operation& op = GetParam();
  if (!op.newPlayer) FinishTutorial();
  prefs.inner.SetInt("money", 1'000'000);
  Boot();
  if (op.arrange) op.arrange(*this);
  prefs.steps.clear();
  op.act(*this);
  EXPECT_EQ(prefs.steps, std::vector<std::vector<std::string>>{op.keys});
  EXPECT_EQ(prefs.depth, 0);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

Vandrel::Core::UI::UITemplate& Ui(BoardTest& t) {
  return *t.world->FindFirstObjectOfType<Vandrel::Core::UI::UITemplate>();
}

const Operation kOperations[] = {
    {"area purchase",
     false,
     {},
     [](BoardTest& t) { t.Board().buyUIBUtton(2); },
     {"activeAreas", "money", "buyAreasCount"}},
    // The first upgrade also ends the upgrade lesson.
    {"first upgrade",
     false,
     [](BoardTest& t) { t.Board().OpenButton(nullptr); },
     [](BoardTest& t) { t.Board().SetBuyLevel(1); },
     {"money", "state_1", "tutorialUpgradeIndex"}},
    {"upgrade",
     false,
     [](BoardTest& t) {
       t.Board().OpenButton(nullptr);
       t.Board().SetBuyLevel(0);
     },
     [](BoardTest& t) { t.Board().SetBuyLevel(1); },
     {"money", "state_1"}},
    {"first egg of a new player",
     true,
     {},
     [](BoardTest& t) { t.Board().buyButton(0); },
     {"tutorialBuyIndex", "piece_0", "money"}},
    {"second egg of a new player",
     true,
     [](BoardTest& t) { t.Board().buyButton(0); },
     [](BoardTest& t) { t.Board().buyButton(1); },
     {"tutorialBuyIndexDouble", "piece_1", "money"}},
    {"egg past the lessons", false, {}, [](BoardTest& t) { t.Board().buyButton(0); }, {"piece_0", "money"}},
    {"merge of a new player",
     true,
     [](BoardTest& t) {
       t.Buy(0);
       t.Buy(1);
     },
     [](BoardTest& t) { t.DragPiece(*t.Piece(0), t.Piece(1)->transform().position()); },
     {"piece_0", "piece_1", "tutorialMergeIndex"}},
    {"move to an empty area",
     false,
     [](BoardTest& t) { t.Buy(0); },
     [](BoardTest& t) { t.DragPiece(*t.Piece(0), t.Area(1).transform.position()); },
     {"piece_0", "piece_1"}},
    {"drop on a road",
     false,
     [](BoardTest& t) { t.Buy(0); },
     [](BoardTest& t) { t.DragPiece(*t.Piece(0), t.Road(1).transform.position()); },
     {"piece_0"}},
    {"drop on a road in its lesson",
     true,
     [](BoardTest& t) {
       for (const char* lesson : {"tutorialBuyIndex", "tutorialBuyIndexDouble", "tutorialMergeIndex"})
         t.prefs.inner.SetInt(lesson, 1);
       t.Buy(0);
     },
     [](BoardTest& t) { t.DragPiece(*t.Piece(0), t.Road(1).transform.position()); },
     {"tutorialRoadIndex", "piece_0"}},
    {"next level",
     false,
     {},
     [](BoardTest& t) { Ui(t).NextLevelButton(); },
     {"levelindex", "levelnum", "money"}},
};

INSTANTIATE_TEST_SUITE_P(Board, OneStep, testing::ValuesIn(kOperations), support::CaseName());

}  // namespace
}  // namespace boardtest
