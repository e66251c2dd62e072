// The start-up of the game as the campaign grows, and the loading screen's frames. The start-up: the runner
// boots the default content with its level list made N levels long (each level a file of its own with a world
// template of its own, copies of the real ones), straight into the game scene, and runs its first frame. A
// level's file is read when the level is loaded, so the start-up should not grow with N.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "AllocCounter.h"
#include "app/session/Runner.h"
#include "engine/content/AssetStore.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRealLevels = 24;

// The content as the programs ship it: each JSON file without the whitespace between its tokens.
void Pack(const fs::path& root) {
  const std::string command = "python3 \"" MM_PACK_TOOL "\" \"" + root.string() + "\" \"" + root.string() +
                              "\" \"" + (root.string() + ".stamp") + "\"";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("packing the content failed: " + command);
  fs::remove(root.string() + ".stamp");
}

// A content root under the system's temporary folder: the default content, its levels repeated
// up to `levels`, indented as written or packed.
fs::path ContentWithLevels(int levels, bool packed = false) {
  const fs::path root = fs::temp_directory_path() / ("mergemarch-boot-bench-" + std::to_string(levels));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::copy(MM_ASSETS_DIR, root, fs::copy_options::recursive);
  std::ostringstream list;
  list << "{\n  \"type\": \"LevelSettings\",\n  \"Levels\": [";
  for (int i = 1; i <= levels; ++i) {
    const int real = (i - 1) % kRealLevels + 1;
    if (i > kRealLevels) {
      fs::copy_file(root / "Prefabs/Levels" / ("Level " + std::to_string(real) + ".json"),
                    root / "Prefabs/Levels" / ("Level " + std::to_string(i) + ".json"));
      std::ifstream in(root / "Levels" / ("Level " + std::to_string(real) + ".json"));
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string from = "\"Prefabs/Levels/Level " + std::to_string(real) + "\"";
      text.replace(text.find(from), from.size(), "\"Prefabs/Levels/Level " + std::to_string(i) + "\"");
      std::ofstream(root / "Levels" / ("Level " + std::to_string(i) + ".json")) << text;
    }
    list << (i > 1 ? ",\n" : "\n") << "    {\"asset\": \"Levels/Level " << i << "\"}";
  }
  list << "\n  ]\n}\n";
  std::ofstream(root / "Level Settings.json") << list.str();
  if (packed) Pack(root);
  return root;
}

void BM_Boot(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const bool packed = state.range(1) != 0;
  const fs::path root = ContentWithLevels(levels, packed);
  headless::RunOptions options;
  options.assetsDir = root.string();
  options.memory = true;
  for (auto _ : state) {
    std::ostringstream trace, diagnostics;
    headless::Runner runner(options, trace);
    if (runner.RunScript("boot SampleScene\nframes 1\n", diagnostics) != 0 ||
        trace.str().find("\"kind\":\"error\"") != std::string::npos) {
      state.SkipWithError((diagnostics.str() + trace.str()).c_str());
      break;
    }
  }
  state.counters["levels"] = levels;
  std::error_code ec;
  fs::remove_all(root, ec);
}
// packed:0 is the content as written (indented), packed:1 as the programs read it.
BENCHMARK(BM_Boot)
    ->ArgsProduct({{24, 70, 700}, {0, 1}})
    ->ArgNames({"levels", "packed"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The loading screen: the runner boots into it and frames run until the game scene has taken
// over. The frame that switches does the most work of all; its allocations and time are reported
// beside those of the loading bar's other frames (which read and load the game scene's content ahead), on
// average and the dearest of them.
void BM_LoadingScreen(benchmark::State& state) {
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  options.memory = true;
  double switchMs = 0, otherMs = 0, otherMaxMs = 0;
  std::uint64_t switchAllocs = 0, otherAllocs = 0, otherFrames = 0, otherMaxAllocs = 0;
  for (auto _ : state) {
    std::ostringstream trace, diagnostics;
    headless::Runner runner(options, trace);
    if (runner.RunScript("boot\n", diagnostics) != 0 || !runner.world()) {
      state.SkipWithError((diagnostics.str() + trace.str()).c_str());
      break;
    }
    engine::World& world = *runner.world();
    for (int frame = 0; frame < 600 && world.activeScene() != "SampleScene"; ++frame) {
      const std::uint64_t allocs = bench::AllocationCount();
      const auto start = std::chrono::steady_clock::now();
      world.Step(1.0 / 60);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const std::uint64_t made = bench::AllocationCount() - allocs;
      if (world.activeScene() == "SampleScene") {
        switchMs += ms;
        switchAllocs += made;
      } else {
        otherMs += ms;
        otherAllocs += made;
        ++otherFrames;
        otherMaxMs = std::max(otherMaxMs, ms);
        otherMaxAllocs = std::max(otherMaxAllocs, made);
      }
    }
    if (world.activeScene() != "SampleScene") {
      state.SkipWithError("the game scene never took over");
      break;
    }
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["switchFrameMs"] = switchMs / runs;
  state.counters["switchFrameAllocs"] = static_cast<double>(switchAllocs) / runs;
  const double frames = otherFrames > 0 ? static_cast<double>(otherFrames) : 1;
  state.counters["loadingFrameMs"] = otherMs / frames;
  state.counters["loadingFrameAllocs"] = static_cast<double>(otherAllocs) / frames;
  state.counters["loadingFrameMaxMs"] = otherMaxMs;
  state.counters["loadingFrameMaxAllocs"] = static_cast<double>(otherMaxAllocs);
  state.counters["loadingFrames"] = static_cast<double>(otherFrames) / runs;
}
BENCHMARK(BM_LoadingScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// A level's world, as a level starts: its file read into a template (the first time it is played;
// a fresh content store each time), and a copy of it made and destroyed (each time it is played),
// which builds its scenery. Over the campaign's 24 levels, per level.
void BM_LevelLoad(benchmark::State& state) {
  const bool read = state.range(0) != 0;
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  options.memory = true;
  std::ostringstream trace, diagnostics;
  headless::Runner runner(options, trace);
  if (runner.RunScript("boot SampleScene\nframes 1\n", diagnostics) != 0 || !runner.world()) {
    state.SkipWithError((diagnostics.str() + trace.str()).c_str());
    return;
  }
  engine::World& world = *runner.world();
  std::vector<engine::GameObject*> templates;
  for (int i = 1; i <= kRealLevels; ++i)
    templates.push_back(world.assets().LoadTemplate("Prefabs/Levels/Level " + std::to_string(i)));
  for (auto _ : state) {
    for (int i = 0; i < kRealLevels; ++i) {
      if (read) {
        engine::AssetStore store(world, MM_ASSETS_DIR);
        engine::GameObject* level = store.LoadTemplate("Prefabs/Levels/Level " + std::to_string(i + 1));
        benchmark::DoNotOptimize(level);
        engine::DestroyImmediate(level);
      } else {
        engine::GameObject* copy = engine::Instantiate(*templates[static_cast<std::size_t>(i)]);
        engine::DestroyImmediate(copy);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kRealLevels);
}
// read:1 reads each level's file (indented, as written), read:0 copies its template.
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(1)->ArgName("read")->Unit(benchmark::kMillisecond);

}  // namespace
