// A clip's recipe as any bytes: it is read and, when it is sound, rendered in steps. A bad recipe
// is a ContentError and nothing else; a sound one renders within its bounds, every sample a number
// in -1..1, in as many steps as its work says.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/session/ClipSynth.h"
#include "engine/core/ContentError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sound::Recipe recipe;
  try {
    recipe = sound::ParseRecipe(fuzz::AsText(data, size));
  } catch (const engine::ContentError&) {
    return 0;
  }
  // A low rate keeps a run short; the arithmetic is the same at any rate.
  constexpr int kRate = 4000;
  sound::ClipRender render(recipe, kRate);
  const std::size_t steps = render.work() / sound::kStepWork + 2;
  std::size_t taken = 0;
  while (!render.Step(sound::kStepWork))
    if (++taken > steps) std::abort();
  const auto& samples = render.samples();
  if (samples.size() > static_cast<std::size_t>(sound::kLongestClip * kRate) + 1) std::abort();
  for (float s : samples)
    if (!std::isfinite(s) || s < -1 || s > 1) std::abort();
  return 0;
}
