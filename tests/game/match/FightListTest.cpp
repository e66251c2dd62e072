// Fights on a road: what a defeated enemy pays and how its pop-up reads, that a defeated unit of
// the player's pays nothing, and that a fight outlived by its match, its fighters or its level
// ends without touching anything that is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/level/LevelBrain.h"
#include "game/BattleScene.h"
#include "game/hud/HoldText.h"
#include "game/match/MatchEnd.h"
#include "game/screen/ScreenPlacement.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

// The numbers a test gives one fighter. Health 25 against damage 10 lasts three strikes: 15, 5,
// then below zero; health 5 falls at the first.
struct Record {
  std::int32_t health;
  std::int32_t damage;
};

// The members are public because EndTheMatch and the actions in kOutlived reach them from outside
// the class.
class Fight : public BattleTest {
 public:
  // The tutorial is finished before the scene boots, and the level's spawns are stopped before a
  // frame runs, so that the fighters under test are the pair that Arrange places.
  void SetUp() override {
    BattleTest::SetUp();
    FinishTutorial();
    Boot();
    StopLevelSpawns();
    Frames(1);
  }
  // An enemy and a unit of the player's face to face on road 1, listed by the match as a battle
  // lists them; the unit's look-ahead starts the fight in the next frame.
  void Arrange(Record enemyRecord, Record unitRecord, std::int32_t money = 20) {
    // The two stand one unit apart on z. The half turn about y makes the enemy look back along -z
    // at the unit.
    unit = &MakeUnit(false, {kX, kY, 5}, engine::Quat::Identity(), 1);
    enemy = &MakeUnit(true, {kX, kY, 6}, engine::Quat::Euler(0, 180, 0), 1);
    // The records are written before another frame runs, so the fight starts with these values and
    // not with the ones MakeUnit left.
    enemy->zorbitData.health = enemyRecord.health;
    enemy->zorbitData.damage = enemyRecord.damage;
    enemy->zorbitData.money = money;
    // Three different channel values, so that a pop-up with a default colour or with swapped
    // channels fails the payout test.
    enemy->zorbitData.col = {0.1f, 0.6f, 0.3f, 1};
    unit->zorbitData.health = unitRecord.health;
    unit->zorbitData.damage = unitRecord.damage;
    unitObject = &unit->gameObject();
    enemyObject = &enemy->gameObject();
    Match().zorbitList.emplace_back(unitObject.Get());
    Match().enemyZorbitList.emplace_back(enemyObject.Get());
    // The baseline for the payout checks. It is read before the fight, so a test does not depend
    // on the starting balance.
    balance = Match().moneyValue;
  }
  // Runs the frame in which the fight starts, and checks that it did.
  void Begin() {
    Frames(1);
    // Throws because a fatal assertion in a helper returns from the helper alone, and the test
    // would run on without a fight. GoogleTest reports the exception as a failure.
    if (RoadRecord(1).fightersAll.size() != 2 || !RoadRecord(1).isFightCont)
      throw std::runtime_error("the fight did not start");
  }
  std::vector<HoldText*> Popups() const { return All<HoldText>(); }
  // A road counts as free only when both the flag and the list of fighters are cleared; one
  // without the other would leave it half taken.
  bool Idle(const Roads& road) const { return !road.isFightCont && road.fightersAll.empty(); }
  static bool Lists(const std::vector<engine::Handle<engine::GameObject>>& list,
                    const engine::Handle<engine::GameObject>& o) {
    for (const auto& h : list)
      if (h.SameTarget(o)) return true;
    return false;
  }

  // Plain pointers that dangle once their component is destroyed. Check the matching handle below
  // before using them after a step that may remove a fighter.
  Zorbits* unit = nullptr;
  Zorbits* enemy = nullptr;
  // Handles read as null after their object is destroyed, which is how the tests tell that a
  // fighter is gone.
  engine::Handle<engine::GameObject> unitObject, enemyObject;
  std::int32_t balance = 0;
};

// ---- payouts ------------------------------------------------------------------------------------

struct PayCase {
  std::int32_t money;
  const char* label;
  // Sixty-four bits wide so that balance + paid is summed in 64 bits and the expected value cannot
  // wrap at the int32 limits.
  std::int64_t paid;
  friend void PrintTo(const PayCase& c, std::ostream* os) { *os << "money " << c.money; }
};

class Payout : public Fight, public testing::WithParamInterface<PayCase> {};

TEST_P(Payout, ADefeatedEnemyPaysItsMoneyLessTenThroughAPopUpInItsColour) {
  // Health 5 against damage 10 decides the fight at the first strike, a second after it starts.
  Arrange({5, 1}, {100, 10}, GetParam().money);
  Begin();
  // Stops one frame short of the decision, which pins the payout to that exact frame and not
  // merely to some time before it.
  Frames(FramesIn(1) - 1);
  ASSERT_TRUE(Popups().empty());
  // Read before the decision frame, so the expected point does not depend on anything that frame
  // does to the enemy.
  const engine::Vec3 at = enemyObject->transform.position();
  Frames(1);  // the decision
  const std::vector<HoldText*> popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  engine::Text& label = *popups[0]->moneyText.Get();
  EXPECT_EQ(label.text, GetParam().label);
  EXPECT_FLOAT_EQ(label.color.r, 0.1f);
  EXPECT_FLOAT_EQ(label.color.g, 0.6f);
  EXPECT_FLOAT_EQ(label.color.b, 0.3f);
  EXPECT_FLOAT_EQ(label.color.a, 1);
  // It starts where the enemy shows on the screen, two units above it.
  const engine::Vec3 want = engine::Camera::main()->WorldToScreenPoint(at + engine::Vec3{0, 2, 0});
  const engine::Vec2 got = ScreenPlacement::PivotOnScreen(*popups[0]->GetComponent<engine::RectTransform>());
  EXPECT_NEAR(got.x, want.x, 1);
  EXPECT_NEAR(got.y, want.y, 1);
  // The enemy leaves the match's list at the decision, but the money waits until the pop-up lands.
  EXPECT_FALSE(Lists(Match().enemyZorbitList, enemyObject));
  EXPECT_EQ(Match().moneyValue, balance);

  // The list of pop-ups holds plain pointers, so a handle is needed to see the pop-up disappear.
  engine::Handle<engine::GameObject> popup = &popups[0]->gameObject();
  Frames(FramesIn(1) - 1);
  EXPECT_NE(popup.Get(), nullptr);
  EXPECT_EQ(Match().moneyValue, balance);
  Frames(1);  // it lands
  EXPECT_EQ(popup.Get(), nullptr);
  // The balance changes and is stored in the same frame in which the pop-up goes. An enemy worth 9
  // takes one away.
  EXPECT_EQ(Match().moneyValue, balance + GetParam().paid);
  EXPECT_EQ(prefs.GetInt("money", -1), balance + GetParam().paid);
  // The streamed operand is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

// A payout of zero or less still gets its pop-up. In the last case, 3 above the minimum less 10
// would be 7 below it, so the amount is held at the minimum.
INSTANTIATE_TEST_SUITE_P(Money, Payout,
                         testing::Values(PayCase{10, "$0", 0}, PayCase{11, "$1", 1}, PayCase{9, "$-1", -1},
                                         // The amount stops at the end of the range.
                                         PayCase{std::numeric_limits<std::int32_t>::min() + 3, "$-2147483648",
                                                 std::numeric_limits<std::int32_t>::min()}),
                         support::CaseName());

TEST_F(Fight, ADefeatedUnitOfThePlayersPaysNothingAndShowsNoPopUp) {
  // The records change sides: the unit has health 5 and meets damage 10, so it falls at the first
  // strike.
  Arrange({100, 10}, {5, 1});
  Begin();
  Frames(FramesIn(1));  // the decision
  EXPECT_TRUE(Popups().empty());
  EXPECT_FALSE(Lists(Match().zorbitList, unitObject));
  EXPECT_TRUE(Lists(Match().enemyZorbitList, enemyObject));
  EXPECT_EQ(AnimatorOf(*unit)->TriggerCount("die"), 1);
  EXPECT_EQ(AnimatorOf(*enemy)->TriggerCount("die"), 0);
  EXPECT_EQ(LogCount("Fight Over"), 1);

  // The loser's object stays for a second and a half after the decision and goes in the last frame
  // of that time.
  Frames(FramesIn(1.5) - 1);
  EXPECT_NE(unitObject.Get(), nullptr);
  Frames(1);  // the clean-up
  EXPECT_EQ(unitObject.Get(), nullptr);
  ASSERT_NE(enemyObject.Get(), nullptr);
  // 100 less the unit's damage of 1: the loser's blow in the deciding exchange still counts.
  EXPECT_EQ(enemy->zorbitData.health, 99);
  EXPECT_TRUE(enemy->GetComponent<LineCastEnemy>()->enabled());
  EXPECT_TRUE(Idle(RoadRecord(1)));
  // Three seconds is longer than a pop-up's flight of one, so a late payout would show up here.
  Frames(FramesIn(3));
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(Match().moneyValue, balance);
  EXPECT_FALSE(prefs.HasKey("money"));
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

// ---- a fight outlived by what it works on -------------------------------------------------------

struct OutlivedCase {
  const char* name;
  // Done half a second into a fight in which the enemy (health 25) falls at the third strike.
  std::function<void(Fight&)> act;
  // When false, the test demands no pop-up, an unchanged balance and no stored money. When true,
  // it demands nothing about the payout.
  bool enemyPays;  // whether the enemy's payout may still be made
  // False where the unit's object is destroyed: its sensor goes with it, and the road's record
  // stays as the fight left it.
  bool roadFreed;  // whether the fight gets as far as its clean-up
  friend void PrintTo(const OutlivedCase& c, std::ostream* os) { *os << c.name; }
};

class Outlived : public Fight, public testing::WithParamInterface<OutlivedCase> {};

TEST_P(Outlived, TheFightEndsTouchingNothingThatIsGone) {
  Arrange({25, 1}, {100, 10});
  Begin();
  // Half a second is before the first strike, so the action hits a fight in which neither side has
  // lost health.
  Frames(FramesIn(0.5));
  // Taken before the action, because one case destroys the manager and the checks below must be
  // able to tell.
  engine::Handle<GameManager> match = &Match();
  GetParam().act(*this);
  int popupsSeen = 0;
  for (int i = 0; i < FramesIn(6); ++i) {
    Frames(1);
    // A pop-up lives for about a second, so a count taken after the loop would miss it. The
    // highest count of the frames is kept instead.
    popupsSeen = std::max(popupsSeen, static_cast<int>(Popups().size()));
  }
  // The fight belongs to the unit's sensor: with the unit gone it just stops where it was.
  EXPECT_EQ(Idle(RoadRecord(1)), GetParam().roadFreed);
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
  if (!GetParam().enemyPays) {
    EXPECT_EQ(popupsSeen, 0);
    if (GameManager* m = match.Get()) {
      EXPECT_EQ(m->moneyValue, balance);
    }
    EXPECT_FALSE(prefs.HasKey("money"));
  }
}

// Sets the same two flags for a win and a loss; the outcome reaches only StopAll, as the choice to
// pay the winners.
void EndTheMatch(Fight& t, bool won) {
  t.Match().isFinish = true;
  t.Spawner().isGameOver = false;
  MatchEnd::StopAll(t.Match(), /*payWinners=*/won);
}

// Removing a fighter's unit component differs from destroying its object. Without the player's
// unit component the fight still reaches its clean-up, since the sensor on the object remains.
const OutlivedCase kOutlived[] = {
    {"the match is lost: bars gone, sensors off", [](Fight& t) { EndTheMatch(t, false); }, true, true},
    {"the match is won: bars gone, a winner's pop-up flying", [](Fight& t) { EndTheMatch(t, true); }, true,
     true},
    {"the match is lost and the enemy is destroyed",
     [](Fight& t) {
       EndTheMatch(t, false);
       engine::Destroy(t.enemyObject.Get());
     },
     false, true},
    {"the match is lost and the player's unit is destroyed",
     [](Fight& t) {
       EndTheMatch(t, false);
       t.world->DestroyImmediate(t.unitObject.Get());
     },
     false, false},
    {"the match is lost and its manager is gone",
     [](Fight& t) {
       // The match is ended first because EndTheMatch works through the manager that the next line
       // destroys.
       EndTheMatch(t, false);
       t.world->DestroyImmediate(&t.Match().gameObject());
     },
     false, true},
    {"the enemy's unit component is gone, its object still there",
     [](Fight& t) { t.world->DestroyImmediate(t.enemy); }, false, true},
    {"the player's unit component is gone, its object still there",
     [](Fight& t) { t.world->DestroyImmediate(t.unit); }, true, true},
    {"both fighters are destroyed",
     [](Fight& t) {
       t.world->DestroyImmediate(t.enemyObject.Get());
       t.world->DestroyImmediate(t.unitObject.Get());
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Battle, Outlived, testing::ValuesIn(kOutlived), support::CaseName());

TEST_F(Fight, TheSurvivorOfAFightThatOutlivesTheMatchStaysStopped) {
  Arrange({25, 1}, {100, 10});
  Begin();
  Frames(FramesIn(0.5));
  EndTheMatch(*this, /*won=*/false);
  // Leaves room for the remaining strikes and for the clean-up a second and a half after the
  // decision.
  Frames(FramesIn(5));
  EXPECT_TRUE(Idle(RoadRecord(1))) << "the fight still cleans up";
  ASSERT_NE(unitObject.Get(), nullptr);
  // After a fight in a running match the clean-up leaves the survivor's sensor on and the unit
  // walking at 1.5. Once the match is finished, neither may happen.
  EXPECT_FALSE(unit->GetComponent<LineCastTrack>()->enabled());
  EXPECT_FLOAT_EQ(Follower(*unit).speed, 0);
  const float at = Follower(*unit).distance();
  Frames(FramesIn(1));
  EXPECT_FLOAT_EQ(Follower(*unit).distance(), at) << "a stopped unit does not walk on";
}

TEST_F(Fight, AnEnemyDestroyedElsewhereMidFightPaysNothingAndTheSurvivorIsFreed) {
  Arrange({25, 1}, {100, 10});
  Begin();
  Frames(FramesIn(0.5));
  world->DestroyImmediate(enemyObject.Get());
  // Together with the half second above this makes one second, when the first exchange is due.
  Frames(FramesIn(0.5));  // the next exchange finds it gone
  EXPECT_EQ(LogCount("Fight Over"), 1);
  EXPECT_TRUE(Popups().empty());
  EXPECT_TRUE(Lists(Match().zorbitList, unitObject));
  Frames(FramesIn(1.5));
  EXPECT_TRUE(Idle(RoadRecord(1)));
  ASSERT_NE(unitObject.Get(), nullptr);
  EXPECT_TRUE(unit->GetComponent<LineCastTrack>()->enabled());
  // The walking speed is checked one frame after the clean-up, not in the same frame as the
  // sensor.
  Frames(1);
  EXPECT_FLOAT_EQ(Follower(*unit).speed, 1.5f);
  EXPECT_EQ(Match().moneyValue, balance);
}

TEST_F(Fight, APopUpStillFlyingWhenItsMatchGoesPaysNoOneAndLeaves) {
  Arrange({5, 1}, {100, 10}, 50);
  Begin();
  Frames(FramesIn(1));  // the decision: a pop-up of $40 sets off
  ASSERT_EQ(Popups().size(), 1u);
  engine::Handle<engine::GameObject> popup = &Popups()[0]->gameObject();
  Frames(FramesIn(0.5));
  world->DestroyImmediate(&Match().gameObject());
  // Runs past the moment of landing, half a second away, so the pop-up must remove itself with no
  // manager left to pay.
  Frames(FramesIn(1));
  EXPECT_EQ(popup.Get(), nullptr);
  EXPECT_FALSE(prefs.HasKey("money"));
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

struct LevelCase {
  const char* name;
  bool fightersInLevel;
  double after;  // seconds into the fight, whose enemy falls at the first strike
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class LevelGoes : public Fight, public testing::WithParamInterface<LevelCase> {};

TEST_P(LevelGoes, AFightWhoseLevelIsReplacedMidFightEndsQuietly) {
  const LevelCase& c = GetParam();
  Arrange({5, 1}, {100, 10}, 50);
  if (c.fightersInLevel) {
    // Parented under the level's own objects, the fighters are destroyed with it when the level is
    // replaced.
    unitObject->transform.SetParent(&RoadSlotObject(1).transform, true);
    enemyObject->transform.SetParent(&Spawner().transform(), true);
  }
  Begin();
  Frames(FramesIn(c.after));
  // The first strike falls at one second: 0.5 is still undecided, while 1.5 lies between the
  // decision and the clean-up due at 2.5.
  const bool decided = c.after >= 1;
  ASSERT_EQ(LogCount("Fight Over"), decided ? 1 : 0);
  // Shows that the load really destroyed the old fight list; otherwise the quiet ending below
  // would prove nothing.
  engine::Handle<FightList> oldFights = &Fights();
  Vandrel::Core::Level::LevelBrain::Instance()->LoadSameLevel(true, false);
  ASSERT_EQ(oldFights.Get(), nullptr);
  Frames(FramesIn(4));

  // The count must not rise after the load: an undecided fight stays undecided, and a decided one
  // is not decided twice.
  EXPECT_EQ(LogCount("Fight Over"), decided ? 1 : 0);
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
  EXPECT_TRUE(Idle(RoadRecord(1))) << "the new level's road";
  // Nothing is asked of the pop-up in the decided cases, since it had already set off before the
  // level went.
  if (!decided) {
    EXPECT_TRUE(Popups().empty());
    EXPECT_FALSE(prefs.HasKey("money"));
  }
  if (c.fightersInLevel) {
    EXPECT_EQ(unitObject.Get(), nullptr);
    EXPECT_EQ(enemyObject.Get(), nullptr);
  } else {
    // Nothing cleans up after a fight that has ended this way.
    EXPECT_NE(unitObject.Get(), nullptr);
    EXPECT_NE(enemyObject.Get(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGoes,
                         testing::Values(LevelCase{"fighters in the level, mid exchange", true, 0.5},
                                         LevelCase{"fighters outside it, mid exchange", false, 0.5},
                                         LevelCase{"fighters in the level, before the clean-up", true, 1.5},
                                         LevelCase{"fighters outside it, before the clean-up", false, 1.5}),
                         support::CaseName());

}  // namespace
}  // namespace battletest
