// Stored settings on disk: the latency of one durable write (p50, p99) and the cost of the frame
// that wins a level with 9 surviving units, each paying money as it lands (9 money writes).
// The file goes in $MM_BENCH_DIR when set, else the system's temporary folder: on a RAM disk
// fsync costs nothing, so point it at the disk the player's data folder is on.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchFolder {
 public:
  BenchFolder() {
    const char* chosen = std::getenv("MM_BENCH_DIR");
    const fs::path base = chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
    path_ = base / ("mm-prefs-bench-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File() const { return (path_ / "prefs.db").string(); }

 private:
  fs::path path_;
};

// A store holding what a player's store holds after a few levels.
void Fill(engine::PrefsStore& store) {
  store.SetInt("money", 1000);
  store.SetInt("activeAreas", 5);
  store.SetInt("buyAreasCount", 3);
  store.SetInt("levelindex", 4);
  store.SetInt("levelnum", 5);
  for (int i = 0; i < 8; ++i) store.SetInt("state_" + std::to_string(i), 1 + i % 3);
}

void Percentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
}

// One money write, as a unit's pay lands: the call returns once the value is on the disk.
void BM_PrefsWrite(benchmark::State& state) {
  BenchFolder folder;
  engine::SqlitePrefs store(folder.File());
  Fill(store);
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t money = 1000;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::AllocationCount();
    const auto start = Clock::now();
    store.SetInt("money", money += 10);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    allocations += bench::AllocationCount() - before;
  }
  Percentiles(state, ms);
  // Of our own code (SQLite's allocator is its own): a write of a known key needs none.
  state.counters["allocs_per_write"] = static_cast<double>(allocations) / static_cast<double>(ms.size());
}
BENCHMARK(BM_PrefsWrite)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame that wins a level: 9 units land their pay in it, each a money write; `batched`, as the
// front ends run a frame (one commit), else each write on its own (nine).
void WinFrame(benchmark::State& state, bool batched) {
  BenchFolder folder;
  engine::SqlitePrefs store(folder.File());
  Fill(store);
  std::vector<double> ms;
  std::int32_t money = 1000;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (batched) store.BeginBatch();
    for (int unit = 0; unit < 9; ++unit) store.SetInt("money", money += 10);
    if (batched) store.EndBatch();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Percentiles(state, ms);
}
void BM_PrefsWinFrame(benchmark::State& state) {
  WinFrame(state, true);
}
void BM_PrefsWinFrameUnbatched(benchmark::State& state) {
  WinFrame(state, false);
}
BENCHMARK(BM_PrefsWinFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrefsWinFrameUnbatched)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
