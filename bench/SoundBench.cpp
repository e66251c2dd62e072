// What a clip costs the first time it plays: its recipe rendered at a card's rate. The music loop
// is the longest; an effect is a few notes. The worst recipe the bounds allow, and one step of a
// long clip's rendering, show what a frame can be asked to do.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/session/ClipSynth.h"
#include "engine/world/World.h"

namespace {

engine::World& Content() {
  static engine::World world([] {
    engine::WorldServices services;
    services.contentRoot = MM_ASSETS_DIR;
    return services;
  }());
  return world;
}

void BM_RenderClip(benchmark::State& state, const char* clip) {
  std::vector<float> mono;
  std::string why;
  for (auto _ : state) {
    if (!sound::RenderClip(Content().assets(), clip, 48000, mono, why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(mono.data());
  }
  state.counters["seconds"] = static_cast<double>(mono.size()) / 48000;
}
BENCHMARK_CAPTURE(BM_RenderClip, music, "music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, win, "win")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, strike, "strike")->Unit(benchmark::kMillisecond);

// As much work as a recipe may ask for: notes that sound for kMostNoteSeconds in all, filtered
// noise (the dearest wave) in a clip of the longest length.
sound::Recipe Worst() {
  sound::Recipe recipe;
  const int notes = static_cast<int>(sound::kMostNoteSeconds / 2);
  for (int i = 0; i < notes; ++i) {
    sound::Note n;
    n.at = (sound::kLongestClip - 2) * i / notes;
    n.length = 2 - n.release;
    n.wave = sound::Wave::Noise;
    n.lowpass = 2000;
    n.decay = 0.5;
    recipe.notes.push_back(n);
  }
  return recipe;
}

void BM_RenderWorstRecipe(benchmark::State& state) {
  const sound::Recipe recipe = Worst();
  for (auto _ : state) benchmark::DoNotOptimize(sound::Render(recipe, 48000).data());
}
BENCHMARK(BM_RenderWorstRecipe)->Unit(benchmark::kMillisecond);

void BM_RenderOneStep(benchmark::State& state) {
  const sound::Recipe recipe = Worst();
  for (auto _ : state) {
    state.PauseTiming();
    sound::ClipRender render(recipe, 48000);
    state.ResumeTiming();
    render.Step(sound::kStepWork);
    benchmark::DoNotOptimize(render.samples().data());
  }
}
BENCHMARK(BM_RenderOneStep)->Unit(benchmark::kMillisecond);

}  // namespace
