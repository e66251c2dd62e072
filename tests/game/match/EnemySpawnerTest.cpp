// Enemy waves: which creature a road's weights pick, how a road's spawn loop paces itself and
// when it stops, and what an enemy is from the moment it is placed until its shell is gone.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/BattleScene.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

using gametest::Near;
using gametest::SameRotation;

// ---- the weights --------------------------------------------------------------------------------

struct PickCase {
  std::vector<std::int32_t> weights;
  std::int32_t draw;
  std::int32_t entry;
  std::int32_t rise = 0;  // thousandths of a level
  friend void PrintTo(const PickCase& c, std::ostream* os) {
    *os << "weights [";
    for (std::size_t i = 0; i < c.weights.size(); ++i) *os << (i ? ", " : "") << c.weights[i];
    *os << "] draw " << c.draw << " rise " << c.rise;
  }
};

class PickEntry : public gametest::GameTest, public testing::WithParamInterface<PickCase> {};

TEST_P(PickEntry, ChoosesTheFirstEntryWhoseRunningTotalReachesTheDraw) {
  auto* spawner = Object("Enemies")->AddComponent<EnemySpawner>();
  // The road under test is the second one, so that a mix-up of roads shows.
  spawner->enemysRoad.resize(3);
  spawner->enemysRoad[0].zorbitSpawnRate = {0, 0, 0, 100};
  spawner->enemysRoad[1].zorbitSpawnRate = GetParam().weights;
  spawner->enemysRoad[2].zorbitSpawnRate = {0, 0, 0, 100};
  EXPECT_EQ(spawner->PickEntry(1, GetParam().draw, GetParam().rise), GetParam().entry);
}

const PickCase kPicks[] = {
    {{60, 40}, 0, 0},
    {{60, 40}, 1, 0},
    {{60, 40}, 60, 0},
    {{60, 40}, 61, 1},
    {{60, 40}, 99, 1},
    {{0, 100}, 0, 0},
    {{0, 100}, 1, 1},
    {{0, 100}, 99, 1},
    {{}, 0, 0},
    {{}, 57, 0},
    {{}, 99, 0},
    {{10, 20}, 10, 0},
    {{10, 20}, 11, 1},
    {{10, 20}, 30, 1},
    {{10, 20}, 31, 0},
    {{10, 20}, 99, 0},
    {{30, 30, 40}, 60, 1},
    {{30, 30, 40}, 61, 2},
    {{0, 0, 100}, 0, 0},
    {{0, 0, 100}, 1, 2},
    // Moved up whole levels, the weights draw as if written further along, and what would pass
    // the strongest level they name heaps on it ...
    {{50, 30, 20}, 1, 1, 1000},
    {{50, 30, 20}, 50, 1, 1000},
    {{50, 30, 20}, 51, 2, 1000},
    {{60, 40}, 1, 1, 2000},
    {{0, 0, 100}, 1, 2, 2000},
    {{100}, 50, 0, 1000},
    // ... and a part of a level moves that share of each weight one entry on: half of 50 30 20
    // up is 25 40 35, a quarter of 60 40 is 45 55.
    {{50, 30, 20}, 25, 0, 500},
    {{50, 30, 20}, 26, 1, 500},
    {{50, 30, 20}, 65, 1, 500},
    {{50, 30, 20}, 66, 2, 500},
    {{60, 40}, 45, 0, 250},
    {{60, 40}, 46, 1, 250},
    {{60, 40}, 99, 1, 250},
    // Weights short of a hundred leave the draws above them to the first entry, as without a rise.
    {{10, 20}, 20, 1, 500},
    {{10, 20}, 31, 0, 500},
    {{}, 50, 0, 1500},
};

INSTANTIATE_TEST_SUITE_P(Weights, PickEntry, testing::ValuesIn(kPicks), support::CaseName());

// ---- the spawn loop -----------------------------------------------------------------------------

class SpawnLoop : public BattleTest {
 public:
  // The scene with the tutorial done and no spawn loop of its own; enemies stay where they are
  // placed, so none ever reaches the player's side and ends the match.
  void Start() {
    FinishTutorial();
    Boot();
    StopLevelSpawns();
    for (auto& road : Spawner().enemysRoad) road.path = nullptr;
    owner = Object("Loop Owner")->AddComponent<RoutineOwner>();
  }
  engine::GameObject* Object(const char* name) { return world->CreateObject(name); }
  // The first attempt comes 2 seconds plus the road index after the start, whatever min and max
  // are. Later ones follow after min up to but not including max seconds, again plus the road
  // index; with min equal to max the delay is min.
  void Loop(int road, int min, int max) { owner->StartRoutine(Spawner().makeEnemys(road, min, max)); }
  std::size_t Placed() const { return Match().enemyZorbitList.size(); }

  // Runs until `seconds` of game time have passed since the boot, noting the frame of each
  // placement.
  std::vector<int> RunUntil(double seconds) {
    std::vector<int> at;
    // The time is a point on the clock since the boot and not a length, so calls chain: after
    // RunUntil(7.5), RunUntil(12) runs the remaining 4.5 seconds. A time already past runs no
    // frame and gives an empty list.
    const int last = FramesIn(seconds);
    for (int frame = static_cast<int>(world->frameCount()) + 1; frame <= last; ++frame) {
      const std::size_t before = Placed();
      Frames(1);
      for (std::size_t i = before; i < Placed(); ++i) at.push_back(frame);
    }
    return at;
  }

  RoutineOwner* owner = nullptr;
};

TEST_F(SpawnLoop, DestroyingARoadsStarterEndsItsLoop) {
  Start();
  EXPECT_TRUE(RunUntil(12).empty());
}

TEST_F(SpawnLoop, WithSpawningOffItKeepsItsPaceAndPlacesNothingUntilSpawningIsBack) {
  Start();
  // The switch works against its name: true lets an attempt place an enemy, false makes the
  // attempt pass without one.
  Spawner().isGameOver = false;
  Loop(0, 3, 4);  // attempts at 2, 5, 8, 11 s
  EXPECT_TRUE(RunUntil(7.5).empty());
  Spawner().isGameOver = true;
  // The attempts at 2 and 5 seconds are not made up for, and the next ones come when they would
  // have come anyway.
  EXPECT_EQ(RunUntil(12), (std::vector<int>{FramesIn(8), FramesIn(11)}));
}

struct StopCase {
  const char* name;
  bool spawning;  // the spawner's switch when the wait ends
  std::size_t placed;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class SpawnLoopStop : public SpawnLoop, public testing::WithParamInterface<StopCase> {};

TEST_P(SpawnLoopStop, ARoadClosedDuringAWaitGetsOneLastAttemptAndTheLoopEnds) {
  Start();
  Loop(1, 1, 1);  // a first wait of 2 + 1 s, then 1 + 1 s each
  EXPECT_TRUE(RunUntil(1).empty());
  // At 1 second the loop is still in its first wait, which ends at 3. Closing the road does not
  // cut that wait short: the attempt due at 3 is still made, and the loop ends after it.
  RoadRecord(1).isSpawnCont = false;
  Spawner().isGameOver = GetParam().spawning;
  const std::vector<int> last = RunUntil(3.5);
  EXPECT_EQ(last.size(), GetParam().placed);
  if (!last.empty()) {
    EXPECT_EQ(last.front(), FramesIn(3));
  }
  // Opening the road again brings nothing back: the loop has ended.
  RoadRecord(1).isSpawnCont = true;
  // Spawning is switched on in both cases, since otherwise the case with spawning off would stay
  // empty even if its loop were still running.
  Spawner().isGameOver = true;
  EXPECT_TRUE(RunUntil(15).empty());
}

const StopCase kStops[] = {
    {"spawning on: the attempt places an enemy", true, 1},
    {"spawning off: the attempt places nothing", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Roads, SpawnLoopStop, testing::ValuesIn(kStops), support::CaseName());

TEST_F(SpawnLoop, EachLaterDelayIsDrawnFromMinUpToMaxPlusTheRoadIndex) {
  Start();
  Loop(2, 1, 4);  // first at 2 + 2 s; then a delay of 1, 2 or 3 s, plus 2
  const std::vector<int> at = RunUntil(60);
  // The longest gap is 3 + 2 = 5 seconds, so the time from 4 to 60 seconds holds at least twelve
  // spawns, whatever is drawn.
  ASSERT_GE(at.size(), 10u);
  EXPECT_EQ(at.front(), FramesIn(4));
  std::set<int> gaps;
  for (std::size_t i = 1; i < at.size(); ++i) {
    const int gap = at[i] - at[i - 1];
    EXPECT_TRUE(gap == FramesIn(3) || gap == FramesIn(4) || gap == FramesIn(5))
        << "gap of " << gap << " frames before spawn " << i;
    gaps.insert(gap);
  }
  EXPECT_GE(gaps.size(), 2u) << "the delays are drawn, not fixed";
}

// ---- one enemy ----------------------------------------------------------------------------------

class PlacedEnemy : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    FinishTutorial();
    Boot();
    StopLevelSpawns();
  }
  // Places an enemy on road 1 and returns it.
  Zorbits& Place() {
    // The new enemy is read from the end of the match's list once the list has grown by one. The
    // check throws because GoogleTest's ASSERT macros return without a value and cannot be used in
    // a function that returns a reference.
    const std::size_t before = Match().enemyZorbitList.size();
    Spawner().enemySpawn(1);
    if (Match().enemyZorbitList.size() != before + 1) throw std::runtime_error("no enemy was placed");
    return *Match().enemyZorbitList.back().Get()->GetComponent<Zorbits>();
  }
  engine::GameObject& SpawnPoint(int r) const {
    return *Spawner().enemysRoad.at(static_cast<std::size_t>(r)).enemySpawnAreas.Get();
  }
  // A shell counts once it stands free in the world; a Broken Egg that still has a parent is
  // passed over. These plain pointers do not notice a shell being destroyed, so a test that runs
  // past that moment takes a Handle.
  std::vector<engine::GameObject*> LooseShells() const {
    std::vector<engine::GameObject*> found;
    world->ForEachObject([&](engine::GameObject& o) {
      if (o.name == "Broken Egg" && !o.transform.parent()) found.push_back(&o);
    });
    return found;
  }
};

TEST_F(PlacedEnemy, IsAReadyEnemyOfItsRoadAtOnceWithTheEnemySensorInsteadOfTheBoardParts) {
  const engine::Vec3 spawnAt = SpawnPoint(1).transform.position();
  Zorbits& e = Place();
  engine::GameObject& g = e.gameObject();
  EXPECT_EQ(g.tag, "Enemy");
  EXPECT_EQ(g.layer, 12);
  EXPECT_EQ(g.transform.parent(), &Spawner().transform());
  EXPECT_TRUE(Near(g.transform.position(), spawnAt + engine::Vec3{0, Spawner().startHeight, 0}));
  EXPECT_GT(Spawner().startHeight, 0) << "the content lifts the egg above the spawn point";
  EXPECT_EQ(g.GetComponent<DragAndDrop>(), nullptr);
  EXPECT_EQ(g.GetComponent<LineCastTrack>(), nullptr);
  auto* sensor = g.GetComponent<LineCastEnemy>();
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->layerTrack, (1 << 11) | (1 << 12));
  EXPECT_TRUE(sensor->enabled());
  EXPECT_TRUE(e.isReady);
  EXPECT_EQ(e.zorbitData.roadIndex, 1);
  ASSERT_EQ(Match().enemyZorbitList.size(), 1u);
  EXPECT_EQ(Match().enemyZorbitList[0].Get(), &g);
  EXPECT_TRUE(Match().zorbitList.empty());
  // The egg waits: no path yet, and the body is a hidden model of its own.
  EXPECT_EQ(Follower(e).path.Get(), nullptr);
  engine::Animator* animator = e._animator.Get();
  ASSERT_NE(animator, nullptr);
  EXPECT_FALSE(animator->gameObject().activeSelf());
  EXPECT_EQ(animator->gameObject().transform.parent(), nullptr);
  // Once the shake is over the egg rests turned as the hatching routine set it.
  Frames(FramesIn(0.6));
  EXPECT_TRUE(SameRotation(g.transform.localRotation, engine::Quat::Euler(90, 180, 0), 0.1f));
  EXPECT_TRUE(Near(g.transform.position(), spawnAt + engine::Vec3{0, Spawner().startHeight, 0}));
}

TEST_F(PlacedEnemy, HatchesAfterThreeQuartersOfASecondAndWalksItsRoadBackwards) {
  Zorbits& e = Place();
  engine::GameObject& g = e.gameObject();
  ASSERT_NE(g.transform.Find("Egg"), nullptr);
  engine::GameObject& egg = g.transform.Find("Egg")->gameObject();
  // Until it hatches the body has no parent and cannot be found below the enemy, so it is reached
  // through the animator.
  engine::GameObject& body = e._animator.Get()->gameObject();
  auto* outline = body.GetComponent<engine::Outline>();
  ASSERT_NE(outline, nullptr);
  engine::Slider& bar = *e.zorbitData.slider.Get();
  engine::GameObject& barHolder = bar.transform().parent()->gameObject();

  // Stops one frame short of the hatching, so that the checks on both sides of the next single
  // frame pin the change to that frame.
  Frames(FramesIn(0.75) - 1);
  EXPECT_TRUE(egg.activeSelf());
  EXPECT_FALSE(body.activeSelf());
  EXPECT_EQ(body.transform.parent(), nullptr);
  EXPECT_EQ(outline->refreshCount(), 0u);
  EXPECT_EQ(Follower(e).path.Get(), nullptr);
  EXPECT_FALSE(Follower(e).isReverse);
  EXPECT_FALSE(barHolder.activeSelf());
  EXPECT_TRUE(LooseShells().empty());

  Frames(1);
  EXPECT_FALSE(egg.activeSelf());
  EXPECT_EQ(body.transform.parent(), &g.transform);
  EXPECT_TRUE(Near(body.transform.position(), g.transform.position()));
  EXPECT_TRUE(SameRotation(body.transform.localRotation, engine::Quat::Identity()));
  EXPECT_FLOAT_EQ(outline->OutlineColor.r, 1);
  EXPECT_FLOAT_EQ(outline->OutlineColor.g, 0);
  EXPECT_FLOAT_EQ(outline->OutlineColor.b, 0);
  EXPECT_FLOAT_EQ(outline->OutlineColor.a, 1);
  EXPECT_GE(outline->refreshCount(), 1u);
  EXPECT_EQ(Follower(e).path.Get(), Spawner().enemysRoad[1].path.Get());
  // Without this check two null paths would pass as equal.
  EXPECT_NE(Follower(e).path.Get(), nullptr);
  EXPECT_TRUE(Follower(e).isReverse);
  EXPECT_TRUE(barHolder.activeSelf());
  const engine::Color fill = bar.fillImage.Get()->color, image = e.zorbitData.image.Get()->color;
  // The bar's holder is switched on by now, yet the fill and the image start with alpha 0.
  EXPECT_EQ((std::vector<float>{fill.r, fill.g, fill.b, fill.a}), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ((std::vector<float>{image.r, image.g, image.b, image.a}), (std::vector<float>{1, 1, 1, 0}));
  const std::vector<engine::GameObject*> shells = LooseShells();
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_TRUE(Near(shells[0]->transform.position(), g.transform.position()));

  // The body shows a moment later; the enemy is then on its way from the far end.
  Frames(2);
  EXPECT_TRUE(body.activeSelf());
  const engine::BezierPath& path = *Spawner().enemysRoad[1].path.Get();
  // At 1.5 units a second one frame of 1/60 s covers 0.025 units. The reversed enemy counts down
  // from the full length of the path, and after the two frames just run it has taken one step.
  EXPECT_NEAR(Follower(e).distance(), path.length() - 1.5f / 60, 1e-3f);
  EXPECT_TRUE(Near(g.transform.position(), path.GetPointAtDistance(Follower(e).distance()), 1e-3f));
  const float before = Follower(e).distance();
  Frames(30);
  EXPECT_NEAR(Follower(e).distance(), before - 0.75f, 1e-3f);
}

TEST_F(PlacedEnemy, ItsShellGoesOneAndAHalfSecondsAfterItWasPlacedWithItsFadeCutShort) {
  Place();
  // The shell's time is counted from the hatching: it appears 0.75 seconds after Place and is gone
  // 1.5 seconds after that.
  Frames(FramesIn(0.75));
  const std::vector<engine::GameObject*> shells = LooseShells();
  ASSERT_EQ(shells.size(), 1u);
  engine::Handle<engine::GameObject> shell = shells[0];
  std::vector<engine::Handle<engine::MeshRenderer>> pieces;
  for (engine::Transform* child : shell->transform.children())
    if (auto* r = child->gameObject().GetComponent<engine::MeshRenderer>()) pieces.emplace_back(r);
  // With no pieces the loops below would check nothing and pass.
  ASSERT_FALSE(pieces.empty());

  Frames(FramesIn(0.75) - 1);  // the fade waits three quarters of a second
  for (const auto& p : pieces) EXPECT_FLOAT_EQ(p->materials.at(0).color.a, 1);
  Frames(FramesIn(0.75));
  // At sixty frames a second 44 + 45 = 89 frames have passed since the hatching. The next one
  // makes 90, which is 1.5 seconds, and takes the shell away.
  ASSERT_NE(shell.Get(), nullptr);
  for (const auto& p : pieces) {
    EXPECT_LT(p->materials.at(0).color.a, 1);
    EXPECT_GT(p->materials.at(0).color.a, 0.5f) << "the shell goes before it has faded";
  }
  Frames(1);
  EXPECT_EQ(shell.Get(), nullptr);
}

TEST_F(PlacedEnemy, ARisingWaveDrawsEachLaterEnemyFromItsMixMovedFurtherUp) {
  enemysOntheRoad& road = Spawner().enemysRoad[1];
  road.zorbitSpawnRate = {98, 1, 1};
  road.waveRise = 2;
  Spawner().StartWave(1, 5);
  std::vector<std::int32_t> rises, levels;
  for (int k = 0; k < 5; ++k) {
    rises.push_back(Spawner().RiseAt(1));
    levels.push_back(Place().zorbitData.level);
  }
  EXPECT_EQ(rises, (std::vector<std::int32_t>{0, 500, 1000, 1500, 2000}));
  // Nearly all level 1 at first, nearly all level 2 halfway, and at the end the strongest the
  // mix names, none above it.
  EXPECT_EQ(levels.front(), 1);
  EXPECT_EQ(levels[2], 2);
  EXPECT_EQ(levels.back(), 3);
  EXPECT_TRUE(Spawner().WaveSpent(1));
  // The other roads keep their mix.
  EXPECT_EQ(Spawner().RiseAt(0), 0);
}

struct FlatCase {
  const char* name;
  std::int32_t wave;
  float rise;
  friend void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }
};

class PlacedEnemyFlat : public PlacedEnemy, public testing::WithParamInterface<FlatCase> {};

TEST_P(PlacedEnemyFlat, TheMixHoldsOverTheWave) {
  Spawner().enemysRoad[1].waveRise = GetParam().rise;
  Spawner().StartWave(1, GetParam().wave);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Spawner().RiseAt(1), 0) << "enemy " << k;
    Place();
  }
}

const FlatCase kFlats[] = {
    {"no rise", 4, 0},
    {"a rise on a road with no end", 0, 2},
    {"a rise below zero", 4, -1},
    {"a rise that is not a number", 4, std::numeric_limits<float>::quiet_NaN()},
};

INSTANTIATE_TEST_SUITE_P(Waves, PlacedEnemyFlat, testing::ValuesIn(kFlats), support::CaseName());

TEST_F(PlacedEnemy, OneDefeatedBeforeItHatchesLeavesNoShellAndNoError) {
  Zorbits& e = Place();
  engine::Handle<engine::GameObject> body = &e._animator.Get()->gameObject();
  Frames(FramesIn(0.5));
  // Half a second is before the hatching at three quarters, and the second that follows runs past
  // it, so a hatching still pending for the destroyed enemy would show as a shell or an error.
  world->DestroyImmediate(&e.gameObject());
  Frames(FramesIn(1));
  EXPECT_TRUE(LooseShells().empty());
  // Having no parent yet, the body does not go with the enemy's object. It may be gone or left
  // over, as long as it stays hidden.
  if (engine::GameObject* b = body.Get()) {
    EXPECT_FALSE(b->activeSelf());
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_EQ(ErrorCount(), 0u) << log.errors().front();
}

}  // namespace
}  // namespace battletest
