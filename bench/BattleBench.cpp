// The cost of one battle frame as the number of units on the roads grows, and its heap allocations
// in steady play (goal: none). Two battles: a bare one of sensors and path followers (below, kept
// for its earlier figures) and the game's own (further down). In the bare one each unit is what a hatched
// piece is on a road: a sphere collider of radius 0.45 on the Player or Enemy layer, the game's road sensor
// casting 1.5 units ahead, and the game's path follower. Roads have the level's shape and length; their
// number grows with the units, ten units to a road, so that the crowding of a road, and so the work of one
// cast, stays that of a busy match while the scene grows: the cost of a unit should then stay flat.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AllocCounter.h"
#include "app/session/Runner.h"
#include "engine/core/Log.h"
#include "engine/physics/CollisionGrid.h"
#include "engine/physics/Physics.h"
#include "engine/scene/BezierPath.h"
#include "engine/world/World.h"
#include "framework/core/PrefsBrain.h"
#include "game/hud/Holder.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/PathFollower.h"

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

// ---- the game's own battle -----------------------------------------------------------------------
//
// The battle above is bare: no fights start (its units are no pieces and its roads no level's), and
// its units are root objects. The one below is the game's: the first level of the default content
// booted in the runner, every creature so tough that nobody falls, five merged pieces of ours sent
// down each road, then the level's own spawner called until the roads hold the asked number of
// enemies. Fights stall, so the enemies queue back to their spawning spot and then stand on it, one
// on another, as they do in a match whose front does not move. Natural spawns are then switched off,
// so that the measured frames are steady play: no purchase, spawn or pop-up.

std::string GameBattleScript(bool deploy) {
  std::ostringstream s;
  for (int level = 0; level < 9; ++level)
    s << "content \"Tables/ZorbitData.json\" /datas/" << level << "/health 100000000\n";
  s << "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
       "pref tutorialRoadIndex 1\npref money 1000000\n"
       "boot SampleScene\nframes 1\nclick \"Start Button\"\nseconds 5\n";
  for (int wave = 0; wave < (deploy ? 5 : 0); ++wave)
    for (int road = 0; road < 3; ++road)
      s << "tap area 0\ntap area 1\ndrag area 0 area 1\ndrag area 1 road " << road << "\nseconds 0.3\n";
  return s.str();
}

// The runner's trace: kept while the battle is set up, for its errors, and dropped once it is
// measured, as a trace file would take it without the process allocating.
class SetUpTrace final : public std::streambuf {
 public:
  std::string text;
  bool keep = true;

 protected:
  int_type overflow(int_type c) override {
    if (keep && c != traits_type::eof()) text.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (keep) text.append(s, static_cast<std::size_t>(n));
    return n;
  }
};

// How the battle is laid out: the game's own (pieces of ours stall the front, enemies queue back to
// their spawning spot), or a march: no pieces of ours, and roads `kMarchStretch` times their length,
// so that the enemies walk down them in one close crowd for the whole of the measurement.
enum class Layout { kStalled, kMarch };
constexpr float kMarchStretch = 40;

class GameBattle {
 public:
  // `roads` of the level's three get `enemies` between them.
  GameBattle(int enemies, int roads, Layout layout = Layout::kStalled) : runner_(Options(), trace_) {
    if (runner_.RunScript(GameBattleScript(layout == Layout::kStalled), diagnostics_) != 0)
      throw std::runtime_error(diagnostics_.str() + traceText_.text);
    world_ = runner_.world();
    EnemySpawner* spawner = EnemySpawner::Instance();
    if (!world_ || !spawner) throw std::runtime_error("the level has no enemy spawner");
    if (layout == Layout::kMarch)
      for (const enemysOntheRoad& road : spawner->enemysRoad)
        if (engine::BezierPath* path = road.path.Get()) {
          // Stretched back from its far end, which stays where the enemies come from; the few
          // already out find their places on the longer road.
          std::vector<engine::Vec3> points = path->points;
          const float end = points.back().z;
          for (engine::Vec3& p : points) p.z = end + (p.z - end) * kMarchStretch;
          path->SetPoints(std::move(points));
        }
    if (layout == Layout::kMarch)
      if (GameManager* match = GameManager::Instance())
        for (const auto& e : match->enemyZorbitList)
          if (engine::GameObject* enemy = e.Get())
            if (auto* follower = enemy->GetComponent<PathFollower>()) follower->OnPathChanged();
    const engine::CollisionGrid& grid = world_->collisionGrid();
    const std::uint64_t castsBefore = grid.castCount(), testedBefore = grid.testedCount();
    const auto setUpStart = std::chrono::steady_clock::now();
    // In rounds of a few at a time, each round hatching and walking a little before the next.
    constexpr int kRounds = 30;
    const int perRound = (enemies + kRounds - 1) / kRounds;
    for (int placed = 0; placed < enemies;) {
      spawner->isGameOver = true;
      for (int k = 0; k < perRound && placed < enemies; ++k, ++placed) spawner->enemySpawn(placed % roads);
      spawner->isGameOver = false;
      for (int f = 0; f < 10; ++f) world_->Step(kFrame);
    }
    spawner->isGameOver = false;
    for (int f = 0; f < 240; ++f) world_->Step(kFrame);
    setUpSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - setUpStart).count();
    setUpCasts_ = grid.castCount() - castsBefore;
    setUpTested_ = grid.testedCount() - testedBefore;
    GameManager* match = GameManager::Instance();
    if (!match || match->isFinish) throw std::runtime_error("the battle ended before it was measured");
    world_->ForEachObject([&](const engine::GameObject& o) {
      if (o.activeInHierarchy() && o.layer == engine::Layers::Enemy && o.GetComponent<engine::Collider>())
        ++enemies_;
      if (o.activeInHierarchy() && o.layer == engine::Layers::Player && o.GetComponent<engine::Collider>())
        ++players_;
    });
    if (traceText_.text.find("\"kind\":\"error\"") != std::string::npos)
      throw std::runtime_error("the battle reported errors while it was set up:\n" + traceText_.text);
    traceText_.keep = false;
    traceText_.text = {};
  }

  engine::World& world() { return *world_; }
  int units() const { return enemies_ + players_; }
  int enemies() const { return enemies_; }
  // Wall time of placing the enemies and the frames after, up to the measurement.
  double setUpSeconds() const { return setUpSeconds_; }
  // A hash of where every enemy stands, how it is turned and how fast it walks: equal across
  // builds when the set-up played out the same.
  static std::uint32_t EnemiesHash() {
    std::uint32_t h = 2166136261u;
    const auto mix = [&h](const void* data, std::size_t size) {
      for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 16777619u;
    };
    if (GameManager* match = GameManager::Instance())
      for (const auto& e : match->enemyZorbitList)
        if (engine::GameObject* enemy = e.Get()) {
          const engine::Vec3 p = enemy->transform.position();
          const engine::Quat q = enemy->transform.rotation();
          mix(&p, sizeof p);
          mix(&q, sizeof q);
          if (auto* follower = enemy->GetComponent<PathFollower>()) {
            const float walk[] = {follower->speed, follower->distance()};
            mix(walk, sizeof walk);
          }
        }
    return h;
  }
  std::uint64_t setUpCasts() const { return setUpCasts_; }
  std::uint64_t setUpTested() const { return setUpTested_; }

 private:
  static headless::RunOptions Options() {
    headless::RunOptions o;
    o.assetsDir = MM_ASSETS_DIR;
    o.memory = true;
    return o;
  }
  SetUpTrace traceText_;
  std::ostream trace_{&traceText_};
  std::ostringstream diagnostics_;
  headless::Runner runner_;
  engine::World* world_ = nullptr;
  int enemies_ = 0, players_ = 0;
  double setUpSeconds_ = 0;
  std::uint64_t setUpCasts_ = 0, setUpTested_ = 0;
};

void MeasureGameBattle(benchmark::State& state, int roads, Layout layout = Layout::kStalled) {
  std::unique_ptr<GameBattle> battle;
  try {
    battle = std::make_unique<GameBattle>(static_cast<int>(state.range(0)), roads, layout);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  engine::World& world = battle->world();
  const engine::CollisionGrid& grid = world.collisionGrid();
  const std::uint64_t castsBefore = grid.castCount(), testedBefore = grid.testedCount();
  const std::uint64_t repeatsBefore = grid.repeatCount(), buildsBefore = grid.buildCount();
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  const std::uint64_t allocations = bench::AllocationCount() - before;
  const auto casts = static_cast<double>(grid.castCount() - castsBefore);
  const auto frames = static_cast<double>(state.iterations());
  // Casts answered by an equal one just made, nothing having moved in between (a stack's units).
  state.counters["repeated"] =
      casts > 0 ? static_cast<double>(grid.repeatCount() - repeatsBefore) / casts : 0;
  state.counters["units"] = battle->units();
  // How often the grid is built anew rather than kept from the phase before.
  state.counters["builds/frame"] = static_cast<double>(grid.buildCount() - buildsBefore) / frames;
  state.counters["casts/frame"] = casts / frames;
  state.counters["tested/cast"] =
      casts > 0 ? static_cast<double>(grid.testedCount() - testedBefore) / casts : 0;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  if (GameManager* match = GameManager::Instance(); !match || match->isFinish)
    state.SkipWithError("the battle ended while it was measured");
}

// Enemies shared by the level's three roads.
void BM_GameBattleFrame(benchmark::State& state) {
  MeasureGameBattle(state, 3);
}
BENCHMARK(BM_GameBattleFrame)
    ->Arg(0)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->ArgName("enemies")
    ->Unit(benchmark::kMicrosecond);

// Every enemy on one road: the crowd stands on the spawning spot.
void BM_GameStackFrame(benchmark::State& state) {
  MeasureGameBattle(state, 1);
}
BENCHMARK(BM_GameStackFrame)->Arg(100)->Arg(300)->ArgName("enemies")->Unit(benchmark::kMicrosecond);

// A crowd marching close together down three long roads: no front, every enemy walking or
// standing behind the one before it.
void BM_GameMarchFrame(benchmark::State& state) {
  MeasureGameBattle(state, 3, Layout::kMarch);
}
BENCHMARK(BM_GameMarchFrame)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->ArgName("enemies")
    ->Unit(benchmark::kMicrosecond);

// Setting the game's battle up: placing the enemies, a few each round, and the frames between the
// rounds (the measurement of BM_GameBattleFrame's set-up, which grows with the crowd).
void BM_GameBattleSetUp(benchmark::State& state) {
  double seconds = 0, casts = 0, tested = 0;
  std::uint32_t hash = 0;
  for (auto _ : state) {
    try {
      GameBattle battle(static_cast<int>(state.range(0)), 3);
      seconds = battle.setUpSeconds();
      casts = static_cast<double>(battle.setUpCasts());
      tested = static_cast<double>(battle.setUpTested());
      hash = GameBattle::EnemiesHash();
      state.SetIterationTime(seconds);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.counters["enemies"] = static_cast<double>(state.range(0));
  // The colliders each cast of the set-up put to the exact test.
  state.counters["tested/cast"] = casts > 0 ? tested / casts : 0;
  state.SetLabel("enemies hash " + std::to_string(hash));
}
BENCHMARK(BM_GameBattleSetUp)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->ArgName("enemies")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
