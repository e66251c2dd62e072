// Road sensing: what a unit's look-ahead finds decides whether it walks or stands, and a player's
// unit that finds a ready enemy of its own road, on a road that is not fighting, starts the fight.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/BattleScene.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

// Units stand off the roads, at x = 20, so that nothing of the scene is in their way.
class Sensors : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    FinishTutorial();
    Boot();
    StopLevelSpawns();
    Frames(1);
  }
  static engine::Quat TowardsEnemies() { return engine::Quat::Identity(); }
  static engine::Quat TowardsPlayer() { return engine::Quat::Euler(0, 180, 0); }
  Zorbits& Own(float z, int road = 1, bool animated = true) {
    return MakeUnit(false, {kX, kY, z}, TowardsEnemies(), road, animated);
  }
  Zorbits& Enemy(float z, int road = 1, bool animated = true) {
    return MakeUnit(true, {kX, kY, z}, TowardsPlayer(), road, animated);
  }
  // A solid box on the default layer.
  engine::GameObject& Crate(float z) {
    engine::GameObject* o = world->CreateObject("Crate");
    o->transform.SetPosition({kX, kY, z});
    o->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    return *o;
  }
  bool AnyFight() const {
    for (const Roads& road : Fights().roadsList)
      if (road.isFightCont || !road.fightersAll.empty()) return true;
    return false;
  }
};

// What an animator was last told about "move": 1 true, 0 false, -1 never.
int Move(engine::Animator* a) {
  if (!a || !a->bools().contains("move")) return -1;
  return a->GetBool("move") ? 1 : 0;
}

constexpr float kUntouched = 0.7f;  // the speed a unit has before the frame under test

struct TrackCase {
  const char* name;
  bool animated;
  // Arranges what lies ahead of the unit at z = 5 on road 1; returns the enemy that should be
  // fought, if any.
  std::function<Zorbits*(Sensors&, Zorbits& unit)> arrange;
  float speed;
  int move;
  bool fights;
  friend void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }
};

class TrackSensor : public Sensors, public testing::WithParamInterface<TrackCase> {};

TEST_P(TrackSensor, WalksStandsOrStartsTheFight) {
  const TrackCase& c = GetParam();
  Zorbits& unit = Own(5, 1, c.animated);
  unit.zorbitData.health = 40;
  unit.zorbitData.damage = 7;
  Zorbits* enemy = c.arrange(*this, unit);
  Follower(unit).speed = kUntouched;
  if (enemy) Follower(*enemy).speed = kUntouched;
  const std::vector<engine::Handle<engine::GameObject>> fightersBefore = RoadRecord(1).fightersAll;
  const bool fightingBefore = RoadRecord(1).isFightCont;
  Frames(1);

  EXPECT_FLOAT_EQ(Follower(unit).speed, c.speed);
  EXPECT_EQ(Move(AnimatorOf(unit)), c.animated ? c.move : -1);
  if (c.fights) {
    ASSERT_NE(enemy, nullptr);
    const Roads& road = RoadRecord(1);
    ASSERT_EQ(road.fightersAll.size(), 2u);
    EXPECT_EQ(road.fightersAll[0].Get(), &enemy->gameObject());
    EXPECT_EQ(road.fightersAll[1].Get(), &unit.gameObject());
    EXPECT_TRUE(road.isFightCont);
    EXPECT_FLOAT_EQ(Follower(*enemy).speed, 0);
    // The first exchange is struck inside the same frame.
    EXPECT_EQ(LogCount("Hasar verildi"), 1);
    EXPECT_EQ(enemy->zorbitData.health, Tables::Creature(0).health - 7);
    EXPECT_EQ(unit.zorbitData.health, 40 - enemy->zorbitData.damage);
    EXPECT_FALSE(unit.GetComponent<LineCastTrack>()->enabled());
    EXPECT_FALSE(enemy->GetComponent<LineCastEnemy>()->enabled());
  } else {
    EXPECT_EQ(LogCount("Hasar verildi"), 0);
    EXPECT_EQ(RoadRecord(1).isFightCont, fightingBefore);
    EXPECT_EQ(RoadRecord(1).fightersAll.size(), fightersBefore.size());
    for (std::size_t i = 0; i < fightersBefore.size() && i < RoadRecord(1).fightersAll.size(); ++i)
      EXPECT_TRUE(RoadRecord(1).fightersAll[i].SameTarget(fightersBefore[i]));
    for (int r : {0, 2}) {
      EXPECT_FALSE(RoadRecord(r).isFightCont) << "road " << r;
      EXPECT_TRUE(RoadRecord(r).fightersAll.empty()) << "road " << r;
    }
    EXPECT_TRUE(unit.GetComponent<LineCastTrack>()->enabled());
  }
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

const TrackCase kTrack[] = {
    {"a clear way", true, [](Sensors&, Zorbits&) -> Zorbits* { return nullptr; }, 1.5f, 1, false},
    {"a clear way, no animator", false, [](Sensors&, Zorbits&) -> Zorbits* { return nullptr; }, 1.5f, -1,
     false},
    {"an enemy just out of reach", true,
     [](Sensors& t, Zorbits&) -> Zorbits* {
       // The segment (1.5 long) plus the half chord of the enemy's sphere at the look-ahead's height.
       t.Enemy(5 + 2.05f);
       return nullptr;
     },
     1.5f, 1, false},
    {"an own unit ahead", true,
     [](Sensors& t, Zorbits&) -> Zorbits* {
       t.Own(6);
       return nullptr;
     },
     0, 0, false},
    {"a ready enemy of the same road on an idle road", true,
     [](Sensors& t, Zorbits&) -> Zorbits* { return &t.Enemy(6); }, 0, 0, true},
    {"a ready enemy of the same road, just within reach", true,
     [](Sensors& t, Zorbits&) -> Zorbits* { return &t.Enemy(5 + 1.8f); }, 0, 0, true},
    {"a ready enemy, no animator on either", false,
     [](Sensors& t, Zorbits&) -> Zorbits* { return &t.Enemy(6, 1, false); }, 0, -1, true},
    {"a ready enemy on a road already fighting", true,
     [](Sensors& t, Zorbits&) -> Zorbits* {
       t.Enemy(6);
       Zorbits& a = t.Enemy(30);
       Zorbits& b = t.Own(31);
       t.RoadRecord(1).fightersAll = {&a.gameObject(), &b.gameObject()};
       t.RoadRecord(1).isFightCont = true;
       return nullptr;
     },
     0, 0, false},
    {"an enemy not ready yet", true,
     [](Sensors& t, Zorbits&) -> Zorbits* {
       t.Enemy(6).isReady = false;
       return nullptr;
     },
     0, 0, false},
    {"a ready enemy of another road", true,
     [](Sensors& t, Zorbits&) -> Zorbits* {
       t.Enemy(6, 2);
       return nullptr;
     },
     0, 0, false},
    {"something on a layer it tracks that is no unit's", true,
     [](Sensors& t, Zorbits& unit) -> Zorbits* {
       unit.GetComponent<LineCastTrack>()->layerTrack |= 1 << engine::Layers::Default;
       t.Crate(6);
       return nullptr;
     },
     kUntouched, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Roads, TrackSensor, testing::ValuesIn(kTrack), support::CaseName());

TEST_F(Sensors, AClearWayIsReappliedEveryFrame) {
  Zorbits& unit = Own(5);
  for (int i = 0; i < 3; ++i) {
    Follower(unit).speed = kUntouched;
    AnimatorOf(unit)->SetBool("move", false);
    Frames(1);
    EXPECT_FLOAT_EQ(Follower(unit).speed, 1.5f) << "frame " << i;
    EXPECT_EQ(Move(AnimatorOf(unit)), 1) << "frame " << i;
  }
}

struct EnemyCase {
  const char* name;
  bool animated;
  // Arranges what lies ahead of the enemy at z = 10 on road 1, which faces towards -z.
  std::function<void(Sensors&, Zorbits& enemy)> arrange;
  float speed;
  int move;
  friend void PrintTo(const EnemyCase& c, std::ostream* os) { *os << c.name; }
};

class EnemySensor : public Sensors, public testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemySensor, WalksOrStandsAndNeverStartsAFight) {
  const EnemyCase& c = GetParam();
  Zorbits& enemy = Enemy(10, 1, c.animated);
  c.arrange(*this, enemy);
  Follower(enemy).speed = kUntouched;
  Frames(1);
  EXPECT_FLOAT_EQ(Follower(enemy).speed, c.speed);
  EXPECT_EQ(Move(AnimatorOf(enemy)), c.animated ? c.move : -1);
  EXPECT_FALSE(AnyFight());
  EXPECT_EQ(LogCount("Hasar verildi"), 0);
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

// A player's unit that looks away from the enemy, so that only the enemy's sensor can see it.
Zorbits& OwnFacingAway(Sensors& t, float z) {
  Zorbits& u = t.Own(z);
  u.transform().SetRotation(Sensors::TowardsPlayer());
  return u;
}

const EnemyCase kEnemy[] = {
    {"a clear way", true, [](Sensors&, Zorbits&) {}, 1.5f, 1},
    {"a clear way, no animator", false, [](Sensors&, Zorbits&) {}, 1.5f, -1},
    {"a player's unit ahead", true, [](Sensors& t, Zorbits&) { OwnFacingAway(t, 9); }, 0, 0},
    {"a player's unit ahead, no animator", false, [](Sensors& t, Zorbits&) { OwnFacingAway(t, 9); }, 0, -1},
    // The enemy's look-ahead crosses a unit's sphere 0.25 above its centre: the segment reaches a
    // unit whose centre is up to 1.5 + 0.43 away.
    {"a player's unit just within reach", true, [](Sensors& t, Zorbits&) { OwnFacingAway(t, 10 - 1.9f); }, 0,
     0},
    {"a player's unit just out of reach", true, [](Sensors& t, Zorbits&) { OwnFacingAway(t, 10 - 1.97f); },
     1.5f, 1},
    {"another enemy ahead", true, [](Sensors& t, Zorbits&) { t.Enemy(9); }, 0, 0},
    {"something on a layer it tracks that is no unit's", true,
     [](Sensors& t, Zorbits& e) {
       e.GetComponent<LineCastEnemy>()->layerTrack |= 1 << engine::Layers::Default;
       t.Crate(9);
     },
     kUntouched, -1},
};

INSTANTIATE_TEST_SUITE_P(Roads, EnemySensor, testing::ValuesIn(kEnemy), support::CaseName());

TEST_F(Sensors, AnEnemyStandingBeforeAUnitWaitsUntilTheUnitsOwnLookAheadReachesIt) {
  Zorbits& enemy = Enemy(10);
  Zorbits& unit = OwnFacingAway(*this, 9);
  Frames(3);
  EXPECT_FLOAT_EQ(Follower(enemy).speed, 0);
  EXPECT_FALSE(AnyFight());
  unit.transform().SetRotation(TowardsEnemies());
  Frames(1);
  ASSERT_EQ(RoadRecord(1).fightersAll.size(), 2u);
  EXPECT_EQ(RoadRecord(1).fightersAll[0].Get(), &enemy.gameObject());
  EXPECT_EQ(RoadRecord(1).fightersAll[1].Get(), &unit.gameObject());
}

TEST_F(Sensors, TwoUnitsReachingOneEnemyInTheSameFrameStartOneFight) {
  Zorbits& enemy = Enemy(10);
  Zorbits& first = Own(9);
  // A second unit beside the first, its look-ahead on the enemy too.
  Zorbits& second = MakeUnit(false, {kX + 0.3f, kY, 9}, TowardsEnemies(), 1);
  Frames(1);
  ASSERT_EQ(RoadRecord(1).fightersAll.size(), 2u);
  EXPECT_EQ(RoadRecord(1).fightersAll[0].Get(), &enemy.gameObject());
  EXPECT_EQ(RoadRecord(1).fightersAll[1].Get(), &first.gameObject());
  EXPECT_EQ(LogCount("Hasar verildi"), 1);
  EXPECT_FLOAT_EQ(Follower(second).speed, 0);
  EXPECT_TRUE(second.GetComponent<LineCastTrack>()->enabled());
}

// Queues on a real road: a unit walking up behind a standing unit of its own side stops, wherever
// on the curve the two meet.
struct QueueCase {
  bool enemies;
  float ratio;  // where the unit in front stands
  friend void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << (c.enemies ? "enemies" : "the player's units") << " at " << c.ratio;
  }
};

class Queue : public Sensors, public testing::WithParamInterface<QueueCase> {};

TEST_P(Queue, TheUnitBehindStopsOneUnitOfPathShortOfTheOneInFront) {
  const QueueCase& c = GetParam();
  const float step = 1.0f / RoadPath(1).length();
  Zorbits& front = MakeUnit(c.enemies, {}, engine::Quat::Identity(), 1);
  PutOnRoad(front, 1, c.ratio, c.enemies);
  if (c.enemies)
    front.GetComponent<LineCastEnemy>()->SetEnabled(false);
  else
    front.GetComponent<LineCastTrack>()->SetEnabled(false);
  Zorbits& rear = MakeUnit(c.enemies, {}, engine::Quat::Identity(), 1);
  PutOnRoad(rear, 1, c.enemies ? c.ratio + step : c.ratio - step, c.enemies);
  Frames(1);
  EXPECT_FLOAT_EQ(Follower(rear).speed, 0);
  EXPECT_EQ(Move(AnimatorOf(rear)), 0);
}

std::vector<QueueCase> QueueCases(bool enemies) {
  std::vector<QueueCase> cases;
  for (float ratio : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}) cases.push_back({enemies, ratio});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PlayersUnits, Queue, testing::ValuesIn(QueueCases(false)), support::CaseName());
INSTANTIATE_TEST_SUITE_P(Enemies, Queue, testing::ValuesIn(QueueCases(true)), support::CaseName());

}  // namespace
}  // namespace battletest
