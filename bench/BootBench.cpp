// The start-up of the game as the campaign grows: the runner boots the default content with its
// level list made N levels long (each level a file of its own with a world template of its own,
// copies of the real ones), straight into the game scene, and runs its first frame. A level's file
// is read when the level is loaded, so the start-up should not grow with N.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/headless/Runner.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRealLevels = 24;

// A content root under the system's temporary folder: the default content, its levels repeated
// up to `levels`.
fs::path ContentWithLevels(int levels) {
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
  return root;
}

void BM_Boot(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  const fs::path root = ContentWithLevels(levels);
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
BENCHMARK(BM_Boot)->Arg(24)->Arg(70)->Arg(700)->ArgName("levels")->Unit(benchmark::kMillisecond);

}  // namespace
