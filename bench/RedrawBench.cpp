// What the redraw gate costs a frame: reading the world as the renderer would draw it, on the idle
// main menu (where it saves the whole drawing) and in the fight of docs/fight.mm (where it saves
// nothing: something moves every frame). The game's frame runs outside the timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "AllocCounter.h"
#include "app/session/RedrawGate.h"
#include "app/session/Runner.h"
#include "engine/world/World.h"

namespace {

std::string Script(const char* name) {
  if (std::string(name) == "menu") return "boot SampleScene\nframes 120\n";
  std::ifstream in(std::string(MM_ASSETS_DIR) + "/../docs/" + name + ".mm");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// `readOneIn` 1: a gate that reads every frame, as the gate once did.
void BM_RedrawGate(benchmark::State& state, const char* scene, int readOneIn) {
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  options.memory = true;
  std::ostringstream trace, diagnostics;
  headless::Runner runner(options, trace);
  if (runner.RunScript(Script(scene), diagnostics) != 0 || !runner.world()) {
    state.SkipWithError((diagnostics.str() + trace.str()).c_str());
    return;
  }
  engine::World& world = *runner.world();
  desktop::RedrawGate gate(readOneIn);
  std::size_t objects = 0;
  world.ForEachObject([&](const engine::GameObject&) { ++objects; });
  gate.ShouldDraw(world, 1080, 2340, desktop::RedrawGate::Extras{});  // reads the motions' file
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Step(1.0 / 60);
    const std::uint64_t before = bench::AllocationCount();
    state.ResumeTiming();
    benchmark::DoNotOptimize(gate.ShouldDraw(world, 1080, 2340, desktop::RedrawGate::Extras{}));
    state.PauseTiming();
    allocations += bench::AllocationCount() - before;
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["drawnShare"] =
      static_cast<double>(gate.drawn()) / static_cast<double>(gate.drawn() + gate.skipped());
  // The frames whose scene was read: a busy scene is read one frame in a few.
  state.counters["readShare"] = static_cast<double>(gate.drawn() + gate.skipped() - gate.unread()) /
                                static_cast<double>(gate.drawn() + gate.skipped());
}
BENCHMARK_CAPTURE(BM_RedrawGate, menu, "menu", desktop::RedrawGate::kReadOneIn)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawGate, fight, "fight", desktop::RedrawGate::kReadOneIn)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawGate, fightReadingEvery, "fight", 1)->Unit(benchmark::kMicrosecond);

}  // namespace
