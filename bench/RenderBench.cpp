// The cost of drawing one frame of a busy battle with the desktop's renderer on this machine's GL
// (Mesa's llvmpipe software renderer here), and the heap allocations a drawn frame makes in steady
// play (goal: none). The battle is the game's own: the first level with every piece so tough that
// nobody falls, our units sent down all three roads and the enemy spawner called many times, so the
// roads fill with walking, fighting, health-barred units; then one frame is drawn over and over.
// Each crowd is drawn both ways, batched (as the game draws) and one draw call per shape (the way
// the renderer used to draw), so one run shows the two side by side.
//
// That still crowd flatters the renderer: it is one frame drawn again and again, its enemies
// spawned with no frame drawn, queued on their spawning spots in one pose. BM_GrowingCrowd grows
// its crowd as a match does instead: the content's own creatures, an enemy a road every half
// second, each frame played and drawn, so units walk, fight, fall and fade in phases of their own.
// It needs a battle of its own: run it alone (--benchmark_filter=Growing). Its frames ask the
// redraw gate first, as the window does (gateMs; gateMs/readingEvery is a gate that reads every
// frame, as it once did, asked in the same frames).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "AllocCounter.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "app/session/RedrawGate.h"
#include "app/session/Runner.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/match/EnemySpawner.h"
#include "game/match/GameManager.h"
#include "render/Gl.h"
#include "render/Renderer.h"

// Every malloc of the process, the GL driver's included, next to the C++ count of AllocCounter.
// A sanitized build brings its own malloc, so there only the C++ count is kept.
#if !defined(__SANITIZE_ADDRESS__)
#include <atomic>
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
namespace {
std::atomic<std::uint64_t> g_mallocs{0};
}
extern "C" void* malloc(std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
#define MM_COUNTS_MALLOC 1
#endif

namespace {

// This thread's CPU time: the game's own work, without the software rasteriser's threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The world's screen is the phone's; the framebuffer is that (a phone) or the default window's.
constexpr int kWidth = 1080, kHeight = 2340;

// `health`: every creature's, so tough that nobody falls (the still crowd), or 0 for the content's.
std::string BattleScript(long health) {
  std::ostringstream s;
  for (int level = 0; level < 9 && health > 0; ++level)
    s << "content \"Tables/ZorbitData.json\" /datas/" << level << "/health " << health << "\n";
  s << "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
       "pref tutorialRoadIndex 1\npref money 1000000\n"
       "boot SampleScene\nframes 1\nclick \"Start Button\"\n"
       // The first enemies get going, so that our units meet them on the roads rather than
       // walking through to the flags and winning the level.
       "seconds 5\n";
  // Five units down each road, merged to level 2.
  for (int wave = 0; wave < 5; ++wave)
    for (int road = 0; road < 3; ++road)
      s << "tap area 0\ntap area 1\ndrag area 0 area 1\ndrag area 1 road " << road << "\nseconds 0.3\n";
  return s.str();
}

struct Battle {
  // No display is needed: SDL's offscreen driver gives the same GLES context.
  const bool offscreen = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
  desktop::SdlSession sdl{false};
  desktop::GlWindow window{{"Merge March bench", kWidth, kHeight, false, false}};
  render::Renderer renderer;
  std::ostringstream trace, diagnostics;
  headless::Runner runner{Options(), trace};
  engine::World* world = nullptr;
  int units = 0;
  int spawned = 0;
  bool counted = false;
  double playMs = 0, drawMs = 0;  // this thread's CPU time in the last Frame()
  // The window asks its redraw gate before it draws; a crowd is drawn every frame whatever it says.
  // Beside it, a gate that reads every frame, as the gate once did.
  desktop::RedrawGate gate, readingEvery{1};
  double gateMs = 0, readingEveryMs = 0;

  static headless::RunOptions Options() {
    headless::RunOptions o;
    o.assetsDir = MM_ASSETS_DIR;
    o.memory = true;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    return o;
  }

  explicit Battle(long health) {
    renderer.Init(render::Renderer::DefaultFontPath());
    if (runner.RunScript(BattleScript(health), diagnostics) != 0)
      throw std::runtime_error(diagnostics.str() + trace.str());
    world = runner.world();
  }

  // Calls the spawner until each road has had `enemiesPerRoad` extra enemies, then lets them walk
  // into the fights.
  void Crowd(int enemiesPerRoad) {
    EnemySpawner* spawner = EnemySpawner::Instance();
    if (!spawner) throw std::runtime_error("the level has no enemy spawner");
    if (counted && spawned >= enemiesPerRoad) return;
    counted = true;
    for (; spawned < enemiesPerRoad; ++spawned) {
      for (int road = 0; road < 3; ++road) spawner->enemySpawn(road);
      for (int f = 0; f < 20; ++f) world->Step(1.0 / 60);
    }
    if (enemiesPerRoad > 0)
      for (int f = 0; f < 120; ++f) world->Step(1.0 / 60);
    if (GameManager* match = GameManager::Instance(); !match || match->isFinish)
      throw std::runtime_error("the battle ended before it could be drawn");
    CountUnits();
  }

  // An enemy down each road every kSpawnFrames frames, each frame played and drawn, until the
  // board holds `target` units.
  static constexpr int kSpawnFrames = 30;
  void GrowTo(int target) {
    EnemySpawner* spawner = EnemySpawner::Instance();
    if (!spawner) throw std::runtime_error("the level has no enemy spawner");
    for (int rounds = 0; units < target; ++rounds) {
      if (rounds > 10000) throw std::runtime_error("the crowd stopped growing");
      for (int road = 0; road < 3; ++road) spawner->enemySpawn(road);
      for (int f = 0; f < kSpawnFrames; ++f) Frame();
      if (GameManager* match = GameManager::Instance(); !match || match->isFinish)
        throw std::runtime_error("the battle ended before the crowd grew");
      CountUnits();
    }
  }

  void CountUnits() {
    // The creatures: eggs, sparks and flags have animators too, but are no units.
    units = 0;
    world->ForEachObject([&](const engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      if (const auto* a = o.GetComponent<engine::Animator>(); a && a->controller == "creature") ++units;
    });
  }

  // One battle for the whole process, grown from one benchmark to the next: a second world in one
  // process would meet the first one's managers (the framework's singletons keep their handles).
  static Battle& Shared() {
    if (made == Made::Grown) throw std::runtime_error("the battle was grown frame by frame: run this alone");
    made = Made::Still;
    static Battle battle(100000000);
    return battle;
  }
  static Battle& Growing() {
    if (made == Made::Still) throw std::runtime_error("the battle was crowded at once: run this alone");
    made = Made::Grown;
    static Battle battle(kGrowingHealth);
    return battle;
  }
  enum class Made { None, Still, Grown };
  static inline Made made = Made::None;
  static constexpr long kGrowingHealth = 0;

  // One frame as the window makes it, the world's part of the frame included: the renderer's
  // motions follow the game clock.
  void Frame(int width = kWidth, int height = kHeight) {
    const double start = ThreadCpuMs();
    world->RunFrame(1.0 / 60);
    const double played = ThreadCpuMs();
    gate.ShouldDraw(*world, width, height, render::FrameInput{});
    const double gated = ThreadCpuMs();
    readingEvery.ShouldDraw(*world, width, height, render::FrameInput{});
    const double drawing = ThreadCpuMs();
    renderer.Draw(*world, width, height);
    world->EndFrame();
    const double drawn = ThreadCpuMs();
    glFinish();
    playMs = played - start;
    gateMs = gated - played;
    readingEveryMs = drawing - gated;
    drawMs = drawn - drawing;
  }
  void DrawOnly(int width, int height) {
    renderer.Draw(*world, width, height);
    glFinish();
  }
};

// The CPU time of every thread of the process, the GL driver's rasterising threads among them: the
// work a frame costs the machine, which a busy machine stretches less than the frame's wall time.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Report(benchmark::State& state, const Battle& b, std::uint64_t allocs, std::uint64_t mallocs,
            double cpuMs) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allThreadsMs/frame"] = cpuMs / frames;
  state.counters["units"] = b.units;
  state.counters["meshes"] = static_cast<double>(b.renderer.stats().meshes);
  state.counters["triangles"] = static_cast<double>(b.renderer.stats().triangles);
  state.counters["uiQuads"] = static_cast<double>(b.renderer.stats().uiQuads);
  state.counters["drawCalls"] = static_cast<double>(b.renderer.stats().drawCalls);
  state.counters["copiesLeftOut"] = static_cast<double>(b.renderer.stats().copiesLeftOut);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
#if MM_COUNTS_MALLOC
  state.counters["mallocs/frame"] = static_cast<double>(mallocs) / frames;
#else
  (void)mallocs;
#endif
}

std::uint64_t Mallocs() {
#if MM_COUNTS_MALLOC
  return g_mallocs.load(std::memory_order_relaxed);
#else
  return 0;
#endif
}

// Drawing alone: what the renderer costs for a still frame of the battle, into a framebuffer of
// the phone's size (1080) or of the default window's (540 wide), batched or a call per shape.
// MM_BENCH_PNG=FILE keeps a picture.
void BM_DrawBusyBattle(benchmark::State& state) {
  if (Battle::made == Battle::Made::Grown) return state.SkipWithError("the battle was grown: run this alone");
  Battle& battle = Battle::Shared();
  battle.Crowd(static_cast<int>(state.range(0)));
  const int width = static_cast<int>(state.range(1)), height = width * kHeight / kWidth;
  battle.renderer.SetBatching(state.range(2) != 0);
  for (int i = 0; i < 10; ++i) battle.DrawOnly(width, height);  // buffers reach their steady sizes
  if (const char* png = std::getenv("MM_BENCH_PNG"))
    desktop::WritePng(png, width, height, desktop::ReadFramebuffer(width, height));
  const std::uint64_t allocs = bench::AllocationCount(), mallocs = Mallocs();
  const double cpu = ProcessCpuMs();
  for (auto _ : state) battle.DrawOnly(width, height);
  Report(state, battle, bench::AllocationCount() - allocs, Mallocs() - mallocs, ProcessCpuMs() - cpu);
  battle.renderer.SetBatching(true);
}
// In order of a growing crowd: the battle only ever grows. Its start (no extra enemies) has about
// 20 units, 30 extra enemies a road make about 114 and 95 about 300.
BENCHMARK(BM_DrawBusyBattle)
    ->Args({0, kWidth, 1})
    ->Args({0, kWidth, 0})
    ->Args({5, kWidth, 1})
    ->Args({5, kWidth, 0})
    ->Args({5, kWidth / 2, 1})
    ->Args({5, kWidth / 2, 0})
    ->Args({15, kWidth, 1})
    ->Args({15, kWidth, 0})
    ->Args({30, kWidth, 1})
    ->Args({30, kWidth, 0})
    ->Args({30, kWidth / 2, 1})
    ->Args({30, kWidth / 2, 0})
    ->Args({95, kWidth, 1})
    ->Args({95, kWidth, 0})
    ->ArgNames({"enemiesPerRoad", "width", "batched"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole frame of the window: the game's frame, then drawing it.
void BM_PlayAndDrawBusyBattle(benchmark::State& state) {
  if (Battle::made == Battle::Made::Grown) return state.SkipWithError("the battle was grown: run this alone");
  Battle& battle = Battle::Shared();
  battle.Crowd(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) battle.Frame();
  const std::uint64_t allocs = bench::AllocationCount(), mallocs = Mallocs();
  const double cpu = ProcessCpuMs();
  for (auto _ : state) battle.Frame();
  Report(state, battle, bench::AllocationCount() - allocs, Mallocs() - mallocs, ProcessCpuMs() - cpu);
}
// Run after the drawing benchmarks, so at their biggest crowd.
BENCHMARK(BM_PlayAndDrawBusyBattle)
    ->Arg(95)
    ->ArgName("enemiesPerRoad")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A crowd grown frame by frame as in a match, each frame played and drawn at the window's default
// 540 x 1170, then played on for a while as the match's crowd spreads along the roads (with
// `settle` frames): the main thread's CPU time a frame (`mainMs`: the game's play and the
// renderer's draw, GL calls included), the draw calls and triangles a frame. The crowd goes on
// walking, fighting and growing while it is measured, as a match's does. The frames take the three
// ways of drawing the moving shapes in turn (render::Renderer::Moving), so each way's counters
// (`/instanced`, `/slots`, `/gathered`) are of the same crowd.
void BM_GrowingCrowd(benchmark::State& state) {
  if (Battle::made == Battle::Made::Still)
    return state.SkipWithError("the battle was crowded: run this alone");
  Battle& battle = Battle::Growing();
  const int width = kWidth / 2, height = kHeight / 2;
  battle.GrowTo(static_cast<int>(state.range(0)));
  EnemySpawner* spawner = EnemySpawner::Instance();
  int frame = 0;
  const auto spawn = [&] {
    // As many enemies come as the crowd loses, about: one a road now and then.
    if (++frame % (Battle::kSpawnFrames * 4) == 0)
      for (int road = 0; road < 3; ++road) spawner->enemySpawn(road);
  };
  for (int f = 0; f < state.range(1); ++f) {
    spawn();
    battle.Frame(width, height);
  }
  constexpr int kWays = 3;
  const char* names[kWays] = {"instanced", "slots", "gathered"};
  double main[kWays] = {}, draw[kWays] = {}, drawCalls[kWays] = {}, triangles[kWays] = {},
         vertices[kWays] = {}, frames[kWays] = {};
  double play = 0, sceneryBuilds = 0, gate = 0, readingEvery = 0;
  const std::uint64_t allocs = bench::AllocationCount(), mallocs = Mallocs();
  const double cpu = ProcessCpuMs();
  int way = 0;
  for (auto _ : state) {
    spawn();
    way = (way + 1) % kWays;
    battle.renderer.SetMoving(static_cast<render::Renderer::Moving>(way));
    battle.Frame(width, height);
    const render::RenderStats& stats = battle.renderer.stats();
    play += battle.playMs;
    gate += battle.gateMs;
    readingEvery += battle.readingEveryMs;
    main[way] += battle.playMs + battle.gateMs + battle.drawMs;
    draw[way] += battle.drawMs;
    drawCalls[way] += static_cast<double>(stats.drawCalls);
    triangles[way] += static_cast<double>(stats.triangles);
    vertices[way] += static_cast<double>(stats.vertices);
    frames[way] += 1;
    sceneryBuilds += stats.sceneryBuilt ? 1 : 0;
  }
  battle.renderer.SetMoving(render::Renderer::Moving::Instanced);
  const std::uint64_t spent = bench::AllocationCount() - allocs, mallocSpent = Mallocs() - mallocs;
  Report(state, battle, spent, mallocSpent, ProcessCpuMs() - cpu);
  battle.CountUnits();
  const auto all = static_cast<double>(state.iterations());
  state.counters["units"] = battle.units;
  state.counters["playMs"] = play / all;
  state.counters["gateMs"] = gate / all;
  state.counters["gateMs/readingEvery"] = readingEvery / all;
  state.counters["sceneryBuilds/frame"] = sceneryBuilds / all;
  for (int w = 0; w < kWays; ++w) {
    if (frames[w] == 0) continue;
    const std::string name = names[w];
    state.counters["mainMs/" + name] = main[w] / frames[w];
    state.counters["drawMs/" + name] = draw[w] / frames[w];
    state.counters["drawCalls/" + name] = drawCalls[w] / frames[w];
    state.counters["triangles/" + name] = triangles[w] / frames[w];
    state.counters["vertices/" + name] = vertices[w] / frames[w];
  }
}
BENCHMARK(BM_GrowingCrowd)
    ->Args({20, 0})
    ->Args({114, 0})
    ->Args({317, 0})
    ->Args({317, 1200})
    ->ArgNames({"units", "settle"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240)
    ->UseRealTime();

}  // namespace
