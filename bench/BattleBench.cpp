// The cost of one battle frame as the number of units on the roads grows, and its heap allocations
// in steady play (goal: none). Each unit is what a hatched piece is on a road: a sphere collider of
// radius 0.45 on the Player or Enemy layer, the game's road sensor casting 1.5 units ahead, and the
// game's path follower. Roads have the level's shape and length; their number grows with the units,
// ten units to a road, so that the crowding of a road, and so the work of one cast, stays that of a
// busy match while the scene grows: the cost of a unit should then stay flat.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "AllocCounter.h"
#include "framework/core/PrefsBrain.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/Holder.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/PathFollower.h"
#include "platform/BezierPath.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmUpFrames = 120;
constexpr int kUnitsPerRoad = 10;

// The level's road: 14.2 long, a gentle bend, 2.2 between neighbours (tools/build_content.py).
constexpr float kRoadLength = 14.2f;
constexpr float kRoadGap = 2.2f;
constexpr float kRowGap = 17;  // between rows of roads, past the flags
constexpr float kPathY = 0.35f;
// Where a marching road's enemies walk beside its players, so that each side's casts pass the
// other side closely without stopping at it.
constexpr float kEnemyLane = 0.7f;

class CountingLog final : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view) override {
    if (level == engine::LogLevel::Error) ++errors;
  }
  int errors = 0;
};

std::vector<engine::Vec3> RoadPoints(float bend, float lane, bool backwards) {
  const float half = kRoadLength / 2;
  std::vector<engine::Vec3> points{{lane, kPathY, -half},
                                   {lane + bend, kPathY, -half / 3},
                                   {lane - bend, kPathY, half / 3},
                                   {lane, kPathY, half}};
  if (backwards) return {points.rbegin(), points.rend()};
  return points;
}

engine::BezierPath* Road(engine::World& world, engine::Vec3 at, std::vector<engine::Vec3> points) {
  engine::GameObject* road = world.CreateObject("Road");
  road->transform.localPosition = at;
  auto* path = road->AddComponent<engine::BezierPath>();
  path->spacing = 0.05f;
  path->SetPoints(std::move(points));
  return path;
}

// A unit `distance` along `path`, in the component order of the piece templates.
PathFollower* Unit(engine::World& world, engine::BezierPath& path, float distance, bool enemy) {
  engine::GameObject* o = world.CreateObject(enemy ? "Enemy" : "Zorbit");
  o->layer = enemy ? engine::Layers::Enemy : engine::Layers::Player;
  o->transform.SetPosition(path.GetPointAtDistance(distance));
  o->AddComponent<engine::SphereCollider>()->radius = 0.45f;
  if (enemy)
    o->AddComponent<LineCastEnemy>()->layerTrack = engine::Layers::GetMask({"Enemy", "Player"});
  else
    o->AddComponent<LineCastTrack>();
  auto* follower = o->AddComponent<PathFollower>();
  follower->path = &path;
  follower->endOfPathInstruction = engine::EndOfPathInstruction::Loop;
  follower->speed = 1.5f;
  follower->OnPathChanged();  // starts from where it stands
  return follower;
}

// Half the roads hold a fight: both sides in one lane, walking until they stand face to face. The
// other half march: the sides in lanes of their own, walking round and round.
std::vector<PathFollower*> BuildBattle(engine::World& world, int units) {
  world.CreateObject("Holder")->AddComponent<Holder>();
  world.CreateObject("PrefsBrain")->AddComponent<Vandrel::Core::PrefsBrain>();
  world.CreateObject("Match")->AddComponent<GameManager>();
  world.CreateObject("Battle")->AddComponent<FightList>();
  world.CreateObject("Enemies")->AddComponent<EnemySpawner>();

  const int roads = (units + kUnitsPerRoad - 1) / kUnitsPerRoad;
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(roads) * kRowGap / kRoadGap)));
  std::vector<PathFollower*> followers;
  int placed = 0;
  for (int r = 0; r < roads; ++r) {
    const engine::Vec3 at{static_cast<float>(r % columns) * kRoadGap, 0,
                          static_cast<float>(r / columns) * kRowGap};
    const float bend = r % 2 == 0 ? 0.5f : -0.5f;
    const bool fight = (r / 2) % 2 == 0;
    engine::BezierPath* forth = Road(world, at, RoadPoints(bend, 0, false));
    engine::BezierPath* back = Road(world, at, RoadPoints(bend, fight ? 0 : kEnemyLane, true));
    for (int i = 0; i < kUnitsPerRoad && placed < units; ++i, ++placed) {
      const bool enemy = i % 2 == 1;
      // Fighters start in their own half; marchers spread over the whole road.
      const float share = fight ? 0.45f : 0.9f;
      const float distance = kRoadLength * (0.04f + share * static_cast<float>(i / 2) / (kUnitsPerRoad / 2));
      followers.push_back(Unit(world, enemy ? *back : *forth, distance, enemy));
    }
  }
  return followers;
}

void BM_BattleFrame(benchmark::State& state) {
  const std::uint64_t atSetup = bench::AllocationCount();
  CountingLog log;
  engine::WorldServices services;
  services.log = &log;
  engine::World world(services);
  const int units = static_cast<int>(state.range(0));
  const std::vector<PathFollower*> followers = BuildBattle(world, units);
  world.StartNewComponents();
  for (int i = 0; i < kWarmUpFrames; ++i) world.Step(kFrame);
  if (bench::AllocationCount() == atSetup) {
    state.SkipWithError("the counting operator new is not in use");
    return;
  }
  if (log.errors > 0) {
    state.SkipWithError("the battle reported errors while it was set up");
    return;
  }

  const engine::CollisionGrid& grid = world.collisionGrid();
  const std::uint64_t castsBefore = grid.castCount(), testedBefore = grid.testedCount();
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  const std::uint64_t allocations = bench::AllocationCount() - before;
  const auto casts = static_cast<double>(grid.castCount() - castsBefore);

  int walking = 0;
  for (const PathFollower* f : followers) walking += f->speed > 0 ? 1 : 0;
  state.counters["units"] = static_cast<double>(units);
  // The sensors at work: some units stand before another, the rest walk.
  state.counters["walking"] = static_cast<double>(walking) / static_cast<double>(units);
  // What the broad phase saves: the colliders each cast put to the exact test.
  state.counters["tested/cast"] =
      casts > 0 ? static_cast<double>(grid.testedCount() - testedBefore) / casts : 0;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["time/unit"] =
      benchmark::Counter(static_cast<double>(units),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
