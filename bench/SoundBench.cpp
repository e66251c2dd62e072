// What a clip costs the first time it plays: its recipe rendered at a card's rate. The music loop
// is the longest; an effect is a few notes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/session/ClipSynth.h"

namespace {

void BM_RenderClip(benchmark::State& state, const char* clip) {
  std::vector<float> mono;
  std::string why;
  for (auto _ : state) {
    if (!sound::RenderClip(MM_ASSETS_DIR, clip, 48000, mono, why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(mono.data());
  }
  state.counters["seconds"] = static_cast<double>(mono.size()) / 48000;
}
BENCHMARK_CAPTURE(BM_RenderClip, music, "music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, win, "win")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, strike, "strike")->Unit(benchmark::kMillisecond);

}  // namespace
