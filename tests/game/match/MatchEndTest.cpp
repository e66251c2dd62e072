// The end of a match: once a level is won or lost, no further unit can end it again; and an enemy
// deep in the player's half turns its own sensor off and stops the waves on every road for as long
// as it is there.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/BattleScene.h"
#include "game/hud/HoldText.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

using engine::ProgressionStatus;

class MatchEnd : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    FinishTutorial();
    Boot();
    StopLevelSpawns();
    Frames(1);
  }
  // A unit of the player's (or an enemy) listed by the match, placed at `ratio` of road r.
  Zorbits& OnRoad(bool enemy, int r, float ratio) {
    Zorbits& u = MakeUnit(enemy, {0, 0, 0}, engine::Quat::Identity(), r);
    (enemy ? Match().enemyZorbitList : Match().zorbitList).emplace_back(&u.gameObject());
    PutOnRoad(u, r, ratio, enemy);
    return u;
  }
  bool FlagUp(int r, bool enemyFlag) const {
    const Roads& road = RoadRecord(r);
    return (enemyFlag ? road.enemyFlag : road.ourFlag)
        .Get()
        ->GetComponent<engine::Animator>()
        ->GetBool("gameOver");
  }
  void OpenSpawning() {
    Spawner().isGameOver = true;
    for (Roads& road : Fights().roadsList) road.isSpawnCont = true;
  }
  static bool SensorOn(Zorbits& u) {
    if (auto* s = u.GetComponent<LineCastTrack>()) return s->enabled();
    return u.GetComponent<LineCastEnemy>()->enabled();
  }
};

enum class Further { OwnAtTheEnemyFlags, EnemyAtThePlayersFlags, EnemyDeepInThePlayersHalf };

struct AfterCase {
  const char* name;
  bool won;  // how the match ended first
  Further further;
  friend void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.name; }
};

class AfterTheEnd : public MatchEnd, public testing::WithParamInterface<AfterCase> {};

TEST_P(AfterTheEnd, AFurtherUnitReachingAThresholdChangesNothing) {
  const AfterCase& c = GetParam();
  OnRoad(!c.won, 0, c.won ? 0.97f : 0.04f);
  Frames(1);
  ASSERT_TRUE(Match().isFinish);
  ASSERT_EQ(FlagUp(0, /*enemyFlag=*/true), c.won);
  ASSERT_EQ(FlagUp(0, /*enemyFlag=*/false), !c.won);
  const std::size_t popups = All<HoldText>().size();

  const bool enemy = c.further != Further::OwnAtTheEnemyFlags;
  const float ratio = c.further == Further::OwnAtTheEnemyFlags       ? 0.97f
                      : c.further == Further::EnemyAtThePlayersFlags ? 0.04f
                                                                     : 0.09f;
  Zorbits& late = OnRoad(enemy, 2, ratio);
  // Road 2 is open again, so that a late stop of the waves would show there.
  Spawner().isGameOver = true;
  RoadRecord(2).isSpawnCont = true;
  const std::vector<bool> open = {RoadRecord(0).isSpawnCont, RoadRecord(1).isSpawnCont, true};
  Frames(1);
  ASSERT_EQ(late.GetComponent<PathFollower>()->DistanceTravelledRatio() >= 0.75f, !enemy)
      << "placed as meant";

  // Not stopped, not paid, no flag raised or lowered.
  EXPECT_TRUE(SensorOn(late));
  EXPECT_FLOAT_EQ(Follower(late).speed, 1.5f);
  EXPECT_EQ(All<HoldText>().size(), popups);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(FlagUp(r, /*enemyFlag=*/true), c.won) << "road " << r;
    EXPECT_EQ(FlagUp(r, /*enemyFlag=*/false), !c.won) << "road " << r;
  }
  if (enemy) {
    EXPECT_TRUE(Spawner().isGameOver);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(RoadRecord(r).isSpawnCont, open[r]) << "road " << r;
  }
  Frames(FramesIn(3));
  EXPECT_EQ(events.Count(ProgressionStatus::Complete), c.won ? 1 : 0);
  EXPECT_EQ(events.Count(ProgressionStatus::Fail), c.won ? 0 : 1);
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

const AfterCase kAfter[] = {
    {"won, then a unit at 97 %", true, Further::OwnAtTheEnemyFlags},
    {"won, then an enemy at 4 %", true, Further::EnemyAtThePlayersFlags},
    {"won, then an enemy at 9 %", true, Further::EnemyDeepInThePlayersHalf},
    {"lost, then a unit at 97 %", false, Further::OwnAtTheEnemyFlags},
    {"lost, then an enemy at 4 %", false, Further::EnemyAtThePlayersFlags},
    {"lost, then an enemy at 9 %", false, Further::EnemyDeepInThePlayersHalf},
};

INSTANTIATE_TEST_SUITE_P(Match, AfterTheEnd, testing::ValuesIn(kAfter), support::CaseName());

TEST_F(MatchEnd, AnEnemyPastElevenPercentSwitchesItsSensorOffAndStopsEveryRoadEachFrameItIsThere) {
  Zorbits& e = OnRoad(true, 1, 0.09f);
  OpenSpawning();
  for (int frame = 0; frame < 3; ++frame) {
    e.GetComponent<LineCastEnemy>()->SetEnabled(true);
    OpenSpawning();
    Frames(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_FALSE(e.GetComponent<LineCastEnemy>()->enabled());
    EXPECT_FALSE(Spawner().isGameOver);
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(RoadRecord(r).isSpawnCont) << "road " << r;
    EXPECT_FALSE(Match().isFinish);
  }
  // Its sensor off, it walks on, and nothing stops it: not even a unit of the player's right in
  // front of it (turned away, so that it starts no fight).
  const float speed = Follower(e).speed;
  EXPECT_FLOAT_EQ(speed, 1.5f);
  MakeUnit(false, e.transform().position() + e.transform().forward() * 0.8f, e.transform().rotation(), 1);
  Frames(1);
  EXPECT_FLOAT_EQ(Follower(e).speed, speed);

  // Further out it changes nothing.
  Zorbits& farther = OnRoad(true, 2, 0.13f);
  farther.GetComponent<LineCastEnemy>()->SetEnabled(true);
  Follower(e).speed = 0;
  e.transform().SetPosition(RoadPath(1).GetPointAtDistance(0.13f * RoadPath(1).length()));
  e.GetComponent<PathFollower>()->OnPathChanged();
  e.GetComponent<LineCastEnemy>()->SetEnabled(true);
  OpenSpawning();
  Frames(1);
  EXPECT_TRUE(e.GetComponent<LineCastEnemy>()->enabled());
  EXPECT_TRUE(farther.GetComponent<LineCastEnemy>()->enabled());
  EXPECT_TRUE(Spawner().isGameOver);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(RoadRecord(r).isSpawnCont) << "road " << r;
  EXPECT_EQ(events.Count(ProgressionStatus::Fail), 0);
}

// ---- a push that fails ---------------------------------------------------------------------------

struct PushCase {
  const char* name;
  std::int32_t health;  // of both fighters; strikes of 10 a second
  bool loopEndedFirst;  // whether road 1's spawn loop has already ended when the push fails
  friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

class FailedPush : public MatchEnd, public testing::WithParamInterface<PushCase> {
 public:
  std::size_t EnemiesOfRoad(int r) const {
    std::size_t n = 0;
    for (const auto& e : Match().enemyZorbitList)
      if (engine::GameObject* o = e.Get()) n += o->GetComponent<Zorbits>()->zorbitData.roadIndex == r;
    return n;
  }
};

// A unit past 75 % stops the waves; when it falls short of the flags, nothing holds them back any
// more and they come again, from one loop per road, so that the match can always end.
TEST_P(FailedPush, LetsTheWavesComeAgain) {
  // Road 1's own loop: its first attempt 3 s in, then one every 4 s.
  Spawner().StartRoutine(Spawner().makeEnemys(1, 3, 3));
  OpenSpawning();
  Zorbits& unit = OnRoad(false, 1, 0.8f);
  Zorbits& enemy = OnRoad(true, 1, 0.84f);
  for (Zorbits* z : {&unit, &enemy}) {
    z->zorbitData.health = GetParam().health;
    z->zorbitData.damage = 10;
  }
  Frames(2);
  ASSERT_FALSE(RoadRecord(1).isSpawnCont);
  ASSERT_FALSE(Spawner().isGameOver);
  ASSERT_TRUE(RoadRecord(1).isFightCont);

  const std::size_t before = EnemiesOfRoad(1);
  int resumedAt = -1;
  for (int frame = 0; frame < FramesIn(12) && resumedAt < 0; ++frame) {
    Frames(1);
    if (RoadRecord(1).isSpawnCont) resumedAt = frame;
  }
  ASSERT_GE(resumedAt, 0) << "the waves never came back";
  EXPECT_EQ(resumedAt > FramesIn(3), GetParam().loopEndedFirst);
  EXPECT_TRUE(Spawner().isGameOver);
  EXPECT_EQ(LogCount("Waves resume"), 1);
  EXPECT_FALSE(Match().isFinish);

  // One loop, not two: an enemy at most every four seconds.
  Frames(FramesIn(8.5));
  EXPECT_GE(EnemiesOfRoad(1), before + 1);
  EXPECT_LE(EnemiesOfRoad(1), before + 3);
  EXPECT_EQ(ErrorCount(), 0u);
}

const PushCase kPushes[] = {
    {"both fall at the first strike, the loop still waiting", 5, false},
    {"both fall at the third strike, the loop over", 25, true},
};

INSTANTIATE_TEST_SUITE_P(Waves, FailedPush, testing::ValuesIn(kPushes), [](const auto& tested) {
  return std::string(tested.param.loopEndedFirst ? "LoopOver" : "LoopWaiting");
});

// A road that has sent its level's wave sends no more, not even when the waves come again after a
// failed push, so that the match can be won once its last enemies are beaten.
TEST_F(MatchEnd, ARoadThatHasSentItsWaveStaysQuietWhenTheWavesResume) {
  const auto enemies = [this] {
    std::size_t n = 0;
    for (const auto& e : Match().enemyZorbitList)
      if (engine::GameObject* o = e.Get()) n += o->GetComponent<Zorbits>()->zorbitData.roadIndex == 1;
    return n;
  };
  // Road 1: its first enemy 3 s in, then one every 2 s; a wave of two.
  Spawner().StartWave(1, 2);
  Spawner().StartRoutine(Spawner().makeEnemys(1, 1, 1));
  OpenSpawning();
  Frames(FramesIn(6));
  EXPECT_EQ(enemies(), 2u);
  EXPECT_TRUE(Spawner().WaveSpent(1));
  RoadRecord(1).isSpawnCont = false;  // as a unit of the player's past 75 % leaves it
  Spawner().ResumeWaves();
  EXPECT_TRUE(RoadRecord(1).isSpawnCont);
  Frames(FramesIn(4));
  EXPECT_EQ(enemies(), 2u);
  EXPECT_FALSE(Match().isFinish);
  EXPECT_EQ(ErrorCount(), 0u);
}

}  // namespace
}  // namespace battletest
