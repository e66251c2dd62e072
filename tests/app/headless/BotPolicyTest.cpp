/*
 * Checks the moves the bot chooses from hand-built views of the game, without running the game
 * itself. A view holds the panel, money, areas, roads and units; the policy's Decide turns it into
 * one choice, while static helpers answer narrower questions such as which road is in danger or
 * which pieces merge. Decide changes nothing in the policy: what it remembers, such as a lesson or
 * a hint from a lost level, comes in through See, so the tests that depend on memory must call See
 * in the order a game would show the views. The last test covers the reader that takes numbers off
 * button labels.
 */
#include "app/headless/BotPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless/BotViewReader.h"

namespace {

using headless::AreaView;
using headless::BotChoice;
using headless::BotPanel;
using headless::BotPolicy;
using headless::BotView;
using headless::UnitView;
using Kind = BotChoice::Kind;

// A board of owned areas; each number is the level of the piece on it (0: empty).
BotView Board(std::vector<int> pieces, int money = 0) {
  BotView v;
  v.panel = BotPanel::Gameplay;
  v.money = money;
  for (int piece : pieces) {
    AreaView a;
    // These prices carry the sums of money in the tests below: with an egg at 20 and an upgrade at
    // 200, changing either shifts which cases can afford what.
    a.shown = a.owned = true;
    a.level = 1;
    a.eggPrice = 20;
    a.upgradePrice = 200;
    a.piece = piece;
    a.pieceShown = piece > 0;
    v.areas.push_back(a);
  }
  // The roads keep their default state, which the cases count on being free.
  v.roads.resize(3);
  return v;
}

// The ratio is the place along the road, with 0 at the player's end: enemies come down towards it,
// and the player's units go up to meet them.
UnitView Enemy(int road, int level, float ratio) {
  return {true, road, level, ratio};
}
UnitView Own(int road, int level, float ratio) {
  return {false, road, level, ratio};
}

// The road chosen is the one whose nearest unstopped enemy has the smallest ratio. With no such
// enemy it is the road with the fewest units, the first of them on a tie, and -1 when no slot is
// free. In the case of two enemies on road 2, the level 2 unit beats the level 1 enemy at 0.3 but
// is then too worn for the level 2 enemy at 0.5; 0.5 is nearer than road 1's 0.7, so road 2 is
// chosen.
TEST(BotPolicy, TheRoadInMostDanger) {
  struct Case {
    const char* what;
    std::vector<UnitView> units;
    std::vector<bool> busy;  // slots that hold a piece
    int road;
  } cases[] = {
      {"no enemy, no unit: the first of the emptiest", {}, {}, 0},
      {"no enemy: the road with the fewest units", {Own(0, 1, 0.3f), Own(1, 2, 0.1f)}, {}, 2},
      {"the nearest enemy", {Enemy(1, 1, 0.6f), Enemy(2, 1, 0.4f)}, {}, 2},
      {"an enemy a unit will stop counts for nothing",
       {Enemy(1, 1, 0.6f), Enemy(2, 1, 0.4f), Own(2, 2, 0.2f)},
       {},
       1},
      {"an even fight stops it too", {Enemy(1, 1, 0.6f), Enemy(2, 2, 0.4f), Own(2, 2, 0.2f)}, {}, 1},
      {"a unit too weak leaves it coming", {Enemy(1, 1, 0.6f), Enemy(2, 3, 0.4f), Own(2, 1, 0.2f)}, {}, 2},
      {"the unit beats the first enemy but not the second",
       {Enemy(1, 1, 0.7f), Enemy(2, 1, 0.3f), Enemy(2, 2, 0.5f), Own(2, 2, 0.1f)},
       {},
       2},
      {"an enemy past the player's unit is in nobody's way",
       {Enemy(1, 1, 0.6f), Enemy(2, 1, 0.2f), Own(2, 3, 0.5f)},
       {},
       2},
      {"a busy slot takes no piece", {Enemy(1, 1, 0.6f), Enemy(2, 1, 0.4f)}, {false, false, true}, 1},
      {"no free slot", {Enemy(1, 1, 0.6f)}, {true, true, true}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BotView v = Board({1});
    v.units = c.units;
    // A short or empty list leaves the other slots free.
    for (std::size_t r = 0; r < c.busy.size(); ++r) v.roads[r].free = !c.busy[r];
    EXPECT_EQ(BotPolicy::RoadInDanger(v), c.road);
  }
}

// Fights are reckoned in power, not levels: a winner goes on with its power less the loser's. On
// road 0 the level 1 unit dies but wears down the level 3 enemy, which keeps its own ratio of 0.5.
TEST(BotPolicy, WhatIsLeftOfAnEnemy) {
  BotView v = Board({});
  v.units = {Own(0, 1, 0.2f), Enemy(0, 3, 0.5f), Own(1, 3, 0.2f), Enemy(1, 1, 0.5f), Enemy(1, 2, 0.7f)};
  const headless::Danger first = BotPolicy::Threat(v, 0);
  EXPECT_FLOAT_EQ(first.ratio, 0.5f);
  EXPECT_DOUBLE_EQ(first.power, BotPolicy::Power(3) - BotPolicy::Power(1));
  // A ratio of 2 lies beyond the far end of a road, so it compares as farther than a real enemy.
  // It stands for no danger, whether the enemies are beaten or there were none.
  EXPECT_FLOAT_EQ(BotPolicy::Threat(v, 1).ratio, 2);  // the level 3 unit beats both
  EXPECT_FLOAT_EQ(BotPolicy::Threat(v, 2).ratio, 2);
}

// The piece in the later area moves onto the one in the earlier area, and {-1, -1} means no pair.
// With {1, 2, 1, 2} both levels have a pair; level 2 is the higher, so area 3 goes to area 1.
TEST(BotPolicy, WhichPiecesMerge) {
  struct Case {
    const char* what;
    std::vector<int> pieces;
    std::pair<int, int> pair;  // {from, to}
  } cases[] = {
      {"two equal pieces", {1, 1}, {1, 0}},
      {"with an empty area between", {2, 0, 2}, {2, 0}},
      {"unequal pieces", {1, 2}, {-1, -1}},
      {"the higher pair first", {1, 2, 1, 2}, {3, 1}},
      {"three equal: the first two", {3, 3, 3}, {1, 0}},
      {"the top level merges no further", {9, 9}, {-1, -1}},
      {"a lone piece", {4}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BotPolicy::MergePair(Board(c.pieces)), c.pair);
  }

  // Three boards that would merge 1 onto 0 but for one changed field each.
  BotView groups = Board({2, 2});
  groups.areas[1].group = 1;
  EXPECT_EQ(BotPolicy::MergePair(groups), std::make_pair(-1, -1)) << "pieces of two groups";
  BotView hidden = Board({2, 2});
  hidden.areas[0].pieceShown = false;
  EXPECT_EQ(BotPolicy::MergePair(hidden), std::make_pair(-1, -1)) << "a hidden piece";
  BotView offered = Board({2, 2});
  offered.areas[1].owned = false;
  EXPECT_EQ(BotPolicy::MergePair(offered), std::make_pair(-1, -1)) << "an area not owned";
}

TEST(BotPolicy, PanelsAndTheirButtons) {
  struct Case {
    BotPanel panel;
    const char* button;
  } cases[] = {
      {BotPanel::MainMenu, "Start Button"},
      {BotPanel::Success, "Next Level Button"},
      {BotPanel::Fail, "Retry Button"},
      {BotPanel::Pause, "Resume Button"},
  };
  const BotPolicy policy;
  for (const Case& c : cases) {
    // A pair to merge and plenty of money are on the board, so a click shows that the panel
    // outranks every board move.
    BotView v = Board({1, 1}, 1000);
    v.panel = c.panel;
    const BotChoice choice = policy.Decide(v);
    EXPECT_EQ(choice.kind, Kind::Click) << c.button;
    EXPECT_EQ(choice.button, c.button);
  }
  BotView loading = Board({1, 1}, 1000);
  loading.panel = BotPanel::None;
  EXPECT_EQ(policy.Decide(loading).kind, Kind::Wait);
  BotView over = Board({1, 1}, 1000);
  over.finished = true;
  EXPECT_EQ(policy.Decide(over).kind, Kind::Wait) << "the flags are up";
}

TEST(BotPolicy, OneMoveAtATime) {
  // Fields a move does not use keep their defaults, and the loop below compares all of them, so a
  // stray target or button fails the case.
  auto choice = [](Kind kind, int area, int target = -1) {
    BotChoice c;
    c.kind = kind;
    c.area = area;
    c.target = target;
    return c;
  };
  struct Case {
    const char* what;
    BotView view;
    BotChoice expected;
  };
  std::vector<Case> cases;
  cases.push_back({"an egg on the empty area", Board({0, 1}, 100), choice(Kind::BuyEgg, 0)});
  cases.push_back(
      {"no money and no enemy: the piece marches", Board({0, 1}, 10), choice(Kind::Deploy, 1, 0)});
  cases.push_back(
      {"equal pieces merge before anything is bought", Board({1, 1, 0}, 500), choice(Kind::Merge, 1, 0)});
  {
    // The enemy is level 1, and an even fight stops it, so the level 1 piece in area 1 goes to
    // road 2 and the level 2 piece is spared.
    BotView v = Board({2, 1, 0}, 100);
    v.units = {Enemy(2, 1, 0.8f)};
    cases.push_back({"an enemy on its way: the weakest piece that stops it", v, choice(Kind::Deploy, 1, 2)});
  }
  {
    // The same board with the enemy ever nearer. At 0.8 there is time to merge the two level 1
    // pieces into the level 2 that can stop it; at 0.2 a piece is sent although it will lose; at
    // 0.05 the road is given up and the board goes on growing. The limits for hurrying and for
    // giving up therefore lie between these ratios.
    BotView v = Board({1, 1, 0}, 100);
    v.units = {Enemy(1, 2, 0.8f)};
    cases.push_back(
        {"too strong for every piece: merge first while there is time", v, choice(Kind::Merge, 1, 0)});
    v.units = {Enemy(1, 2, 0.2f)};
    cases.push_back({"no time left: send what there is", v, choice(Kind::Deploy, 0, 1)});
    v.units = {Enemy(1, 2, 0.05f)};
    cases.push_back({"past the point of no return: nothing is sent", v, choice(Kind::Merge, 1, 0)});
  }
  {
    // Against a level 1 enemy the level 2 pieces are already one level above, so one is sent even
    // though the pair could merge. Against a level 2 enemy they are only equal, so they merge to
    // level 3 first.
    BotView v = Board({2, 2, 0}, 0);
    v.units = {Enemy(0, 1, 0.95f)};
    cases.push_back(
        {"pieces grow a level past the strongest enemy and no further", v, choice(Kind::Deploy, 0, 0)});
    v.units = {Enemy(0, 2, 0.95f)};
    cases.push_back({"a stronger enemy: one more merge", v, choice(Kind::Merge, 1, 0)});
  }
  {
    // Road 0 has a unit, roads 1 and 2 have none, and the first of the empty ones is taken.
    BotView v = Board({3, 2, 1}, 0);
    v.units = {Own(0, 1, 0.5f)};
    cases.push_back(
        {"a full board sends its strongest piece down the emptiest road", v, choice(Kind::Deploy, 0, 1)});
  }
  {
    // There is no money for an egg and no pair to merge, so the choice is between sending the
    // level 2 piece and waiting. The empty expected choice means Wait with no area, target or
    // button.
    BotView v = Board({0, 2, 0}, 0);
    v.units = {Enemy(0, 3, 0.95f)};
    cases.push_back({"a piece the enemies about would beat waits", v, {}});
    v.units = {Enemy(0, 1, 0.95f)};
    cases.push_back({"a piece stronger than them goes", v, choice(Kind::Deploy, 1, 0)});
  }
  {
    // The area costs 150: 250 leaves 100, enough for eggs afterwards, but 200 leaves only 50, so
    // an egg is bought instead.
    BotView v = Board({1, 0}, 250);
    AreaView offered;
    offered.shown = offered.offered = true;
    offered.areaPrice = 150;
    v.areas.push_back(offered);
    cases.push_back({"the offered area with money to spare", v, choice(Kind::BuyArea, 2)});
    v.money = 200;
    cases.push_back({"the offered area leaves too little", v, choice(Kind::BuyEgg, 1)});
  }
  {
    // Five owned areas with eggs at 80 make a reserve of 400, so the 500 area needs 900 exactly.
    // The occupied areas count towards the reserve, the offered one does not.
    BotView v = Board({1, 2, 3, 4, 0}, 900);
    for (AreaView& a : v.areas) a.eggPrice = 80;
    AreaView offered;
    offered.shown = offered.offered = true;
    offered.areaPrice = 500;
    v.areas.push_back(offered);
    cases.push_back({"a big board keeps an egg for each of its areas", v, choice(Kind::BuyArea, 5)});
    v.money = 899;
    cases.push_back({"and buys no area that leaves less", v, choice(Kind::BuyEgg, 4)});
  }
  {
    // An upgrade must be affordable twice over: 500 covers two at 200, so the mode is opened. Once
    // inside, the choice goes by area level: area 1 is still level 1 and goes before area 0,
    // though 500 would pay for either. At 300 one upgrade could be paid but not two, so the mode
    // is closed.
    BotView v = Board({0, 0}, 500);
    v.upgradeButton = true;
    BotChoice open;
    open.kind = Kind::Click;
    open.button = "Upgrade Button";
    cases.push_back({"an upgrade well affordable opens upgrade mode", v, open});
    v.upgradeMode = true;
    v.upgradeButton = false;
    v.areas[0].level = 2;
    v.areas[0].upgradePrice = 450;
    cases.push_back({"in upgrade mode: the lowest area", v, choice(Kind::Upgrade, 1)});
    v.money = 300;
    BotChoice done;
    done.kind = Kind::Click;
    done.button = "Done Button";
    cases.push_back({"nothing more to afford: done", v, done});
  }
  const BotPolicy policy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BotChoice got = policy.Decide(c.view);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.area, c.expected.area);
    EXPECT_EQ(got.target, c.expected.target);
    EXPECT_EQ(got.button, c.expected.button);
  }
}

TEST(BotPolicy, TheTutorialCaptionsComeFirst) {
  auto withCaption = [](const char* caption, std::vector<int> pieces, int money) {
    BotView v = Board(pieces, money);
    v.caption = caption;
    return v;
  };
  const BotPolicy policy;
  struct Case {
    BotView view;
    Kind kind;
    int area;
    int target;
  } cases[] = {
      {withCaption("BUY EGG", {0, 0}, 310), Kind::BuyEgg, 0, -1},
      {withCaption("BUY ANOTHER EGG", {1, 0}, 290), Kind::BuyEgg, 1, -1},
      {withCaption("MERGE EGGS", {1, 1}, 270), Kind::Merge, 1, 0},
      // The lesson asks for the first road, whichever road is emptier.
      {withCaption("DRAG THE EGG", {2, 0}, 270), Kind::Deploy, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.caption);
    BotView v = c.view;
    // A unit on road 0 makes the other roads emptier, so only the caption can explain sending the
    // piece down road 0.
    v.units = {Own(0, 1, 0.5f)};
    const BotChoice got = policy.Decide(v);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.area, c.area);
    EXPECT_EQ(got.target, c.target);
  }
  // A lesson that cannot be done yet is not left for other moves.
  EXPECT_EQ(policy.Decide(withCaption("BUY EGG", {0, 0}, 10)).kind, Kind::Wait);
}

// The player who does not know upgrades: none until the upgrade lesson shows one, then the
// lesson's tap on UPGRADE and on an affordable area, then upgrades as any player.
TEST(BotPolicy, AnUntaughtPlayerUpgradesOnlyOnceTheLessonShowsHow) {
  // Untaught players upgrade by default; this knob takes that away.
  headless::BotKnobs knobs;
  knobs.upgradesUntaught = false;
  BotPolicy learner(knobs);
  BotView v = Board({0, 0}, 5000);
  v.upgradeMode = true;  // opened by chance
  learner.See(v);
  EXPECT_EQ(learner.Decide(v).button, "Done Button") << "it upgrades nothing";
  EXPECT_EQ(BotPolicy().Decide(v).kind, Kind::Upgrade) << "where any other player upgrades";

  // 250 pays for one upgrade at 200 but not for two, so outside the lesson this player would not
  // upgrade. Only the caption lifts that rule, which is why clearing it below brings back the Done
  // button.
  BotView lesson = Board({1, 0}, 250);
  lesson.upgradeButton = true;
  lesson.caption = "TAP UPGRADE";
  learner.See(lesson);
  EXPECT_EQ(learner.Decide(lesson).button, "Upgrade Button");
  lesson.upgradeMode = true;
  lesson.upgradeButton = false;
  lesson.caption = "UPGRADED AREAS SELL STRONGER EGGS";
  const BotChoice first = learner.Decide(lesson);
  EXPECT_EQ(first.kind, Kind::Upgrade) << "the lesson's upgrade, though not twice affordable";
  EXPECT_EQ(first.area, 0);
  lesson.caption.clear();
  EXPECT_EQ(learner.Decide(lesson).button, "Done Button");
  // Seeing the TAP UPGRADE caption once was the whole teaching: Decide leaves the policy
  // unchanged, and no other view was shown to it since.
  EXPECT_EQ(learner.Decide(v).kind, Kind::Upgrade) << "taught, it upgrades as any player";
}

// The hoarder sends nothing below two levels over the strongest enemy about, unless its board can
// grow no more.
TEST(BotPolicy, AHoarderSendsOnlyPiecesWellAboveTheEnemies) {
  headless::BotKnobs knobs;
  knobs.sendAbove = 2;
  knobs.mergePast = 1;
  const BotPolicy hoarder(knobs);
  // With sendAbove at 2 and a level 2 enemy, a piece must be level 4 to go. In {5, 4, 0} both
  // qualify, and the weaker goes. In {3, 1} nothing can be bought or merged, so the level 3 goes
  // below the limit rather than the bot standing still.
  struct Case {
    const char* what;
    std::vector<int> pieces;
    int money;
    int enemyLevel;
    Kind kind;
    int area;
  } cases[] = {
      {"one level above: an egg to grow it instead", {0, 3}, 100, 2, Kind::BuyEgg, 0},
      {"one level above, a pair: merged instead", {3, 3, 0}, 0, 2, Kind::Merge, 1},
      {"two levels above: sent", {0, 4}, 100, 2, Kind::Deploy, 1},
      {"the weakest of those that are", {5, 4, 0}, 0, 2, Kind::Deploy, 1},
      {"nothing to merge and no money: sent all the same", {3, 1}, 0, 2, Kind::Deploy, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BotView v = Board(c.pieces, c.money);
    v.units = {Enemy(1, c.enemyLevel, 0.8f)};
    const BotChoice got = hoarder.Decide(v);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.area, c.area);
    // A merge also fills in the target, with an area instead of a road, so the road is checked for
    // a sent piece only.
    if (c.kind == Kind::Deploy) {
      EXPECT_EQ(got.target, 1);
    }
  }
}

// A player who heeds the lost level's panel: told to upgrade, it upgrades at the next attempt, once,
// keeping the money for eggs; told to merge, it sends nothing unmerged until the level is won.
TEST(BotPolicy, APlayerWhoHeedsHintsDoesWhatTheLossPanelSays) {
  headless::BotKnobs knobs;
  knobs.upgradesOnOwn = false;
  knobs.followHints = true;
  BotPolicy casual(knobs);
  BotView lost = Board({0, 0}, 0);
  lost.panel = BotPanel::Fail;

  // 450 is more than twice the upgrade's 200, so money is not what holds the casual player back.
  BotView match = Board({1, 2}, 450);
  match.upgradeButton = true;
  EXPECT_NE(casual.Decide(match).button, "Upgrade Button") << "it opens no upgrade mode unasked";
  EXPECT_EQ(BotPolicy().Decide(match).button, "Upgrade Button") << "where the sharp player does";

  lost.failHint = "Upgrade your areas";
  // The hint is taken in from the Fail view and acted on in the next match, so the views must be
  // shown in this order.
  casual.See(lost);
  EXPECT_FALSE(casual.MergeHinted());
  casual.See(match);
  EXPECT_EQ(casual.Decide(match).button, "Upgrade Button");
  BotView upgrading = match;
  upgrading.upgradeMode = true;
  upgrading.upgradeButton = false;
  casual.See(upgrading);
  EXPECT_EQ(casual.Decide(upgrading).kind, Kind::Upgrade);
  upgrading.money = 250;  // the 200 of an upgrade and the reserve for eggs not both there
  EXPECT_EQ(casual.Decide(upgrading).button, "Done Button");
  // An ordinary match view after upgrade mode ends the hint; without this call the policy would
  // not know that the mode was left.
  casual.See(match);
  EXPECT_NE(casual.Decide(match).button, "Upgrade Button") << "the hint is done with";

  lost.failHint = "Merge before you send";
  casual.See(lost);
  EXPECT_TRUE(casual.MergeHinted());
  casual.See(match);
  EXPECT_TRUE(casual.MergeHinted()) << "for the level's next attempts";
  // Winning is what clears the merge hint; a new attempt does not.
  BotView won = match;
  won.panel = BotPanel::Success;
  casual.See(won);
  EXPECT_FALSE(casual.MergeHinted());

  BotPolicy sharp;
  lost.failHint = "Upgrade your areas";
  sharp.See(lost);
  EXPECT_FALSE(sharp.MergeHinted());
}

// Upgrading on the hint keeps an egg for every empty area (the reserve at least): an attempt begun
// with the money gone loses the first road left empty.
TEST(BotPolicy, UpgradingOnTheHintKeepsAnEggForEveryEmptyArea) {
  headless::BotKnobs knobs;
  knobs.upgradesOnOwn = false;
  knobs.followHints = true;
  // The money needed is the upgrade's 200 plus the larger of a reserve of 60 and one egg for each
  // empty area. Four empty areas at 65 need 200 + 260 = 460, and two need 200 + 130 = 330. A full
  // board needs no eggs, and two eggs at 20 make only 40, so both fall back on 60 and need 260.
  // Each pair of cases stands at the limit and one below it.
  struct Case {
    const char* what;
    std::vector<int> pieces;
    int eggPrice;
    int money;
    bool upgrades;
  } cases[] = {
      {"four empty areas of 65: 200 and 260", {0, 0, 0, 0}, 65, 460, true},
      {"four empty areas of 65: 200 and 260 not both there", {0, 0, 0, 0}, 65, 459, false},
      {"two pieces on the board: two eggs are kept", {0, 2, 0, 3}, 65, 330, true},
      {"two pieces on the board: 200 and 130 not both there", {0, 2, 0, 3}, 65, 329, false},
      {"a full board keeps the reserve", {1, 2, 1, 3}, 65, 260, true},
      {"a full board keeps the reserve, no less", {1, 2, 1, 3}, 65, 259, false},
      {"cheap eggs keep the reserve", {0, 0}, 20, 260, true},
      {"cheap eggs keep the reserve, no less", {0, 0}, 20, 259, false},
  };
  for (const Case& c : cases) {
    // A fresh policy for each case, since a hint once used up would not serve the next one.
    BotPolicy casual(knobs);
    BotView lost = Board({}, 0);
    lost.panel = BotPanel::Fail;
    lost.failHint = "Upgrade your areas";
    casual.See(lost);
    BotView upgrading = Board(c.pieces, c.money);
    for (AreaView& a : upgrading.areas) a.eggPrice = c.eggPrice;
    upgrading.upgradeMode = true;
    casual.See(upgrading);
    EXPECT_EQ(casual.Decide(upgrading).kind == Kind::Upgrade, c.upgrades) << c.what;
  }
}

// The roll is reduced by the number of free roads and picks among them in order. With roads 0 and
// 2 free, a roll of 3 leaves 1, the second free road, which is road 2. The piece is the level 1 in
// area 1.
TEST(BotPolicy, ASlipSendsTheLowestPieceDownARandomFreeRoad) {
  BotView v = Board({3, 1, 2});
  v.roads[1].free = false;
  for (std::uint64_t roll : {0u, 1u, 2u, 3u}) {
    const BotChoice slip = BotPolicy::Slip(v, roll);
    EXPECT_EQ(slip.kind, Kind::Deploy);
    EXPECT_EQ(slip.area, 1);
    EXPECT_EQ(slip.target, roll % 2 == 0 ? 0 : 2) << roll;
  }
  v.roads[0].free = v.roads[2].free = false;
  EXPECT_EQ(BotPolicy::Slip(v, 0).kind, Kind::Wait) << "no free road";
  EXPECT_EQ(BotPolicy::Slip(Board({0, 0}), 0).kind, Kind::Wait) << "no piece";
}

// The price is the number right after the dollar sign, or -1 without one; the first number is the
// earliest in the label, priced or not, or 0 when there is none. "LEVEL 2 $45" thus gives 45 and
// 2, while "BUY AREA $150" gives 150 for both.
TEST(BotViewReader, ReadsNumbersOffLabels) {
  struct Case {
    const char* label;
    int price;
    int first;
  } cases[] = {
      {"LEVEL 2 $45", 45, 2},
      {"BUY AREA $150", 150, 150},
      {"UPGRADE LEVEL 3 $450", 450, 3},
      {"MAX UPGRADE", -1, 0},
      {"Level 7", -1, 7},
      {"", -1, 0},
      {"+$100", 100, 100},
      {"$", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(headless::BotViewReader::PriceOf(c.label), c.price);
    EXPECT_EQ(headless::BotViewReader::FirstNumberOf(c.label), c.first);
  }
}

}  // namespace
