#include "engine/world/GameRandom.h"

#include <algorithm>
#include <cmath>

#include "engine/world/World.h"

namespace engine::GameRandom {

std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely, whatever the span.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  RandomStream& r = World::Current().gameRandom();
  std::uint64_t draw;
  do {
    draw = r.NextU32();
  } while (draw >= limit);
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Range(float minInclusive, float maxInclusive) {
  // One of 2^24 + 1 evenly spaced steps from 0 to 1 inclusive, so that the top of the range can
  // come up; drawn as the integers are, so that every step is equally likely.
  const float t = static_cast<float>(Range(0, (1 << 24) + 1)) * (1.0f / 16777216.0f);
  // std::lerp is exact at both ends and does not overflow on a range as wide as a float allows;
  // the clamp keeps rounding in between from stepping outside.
  const float v = std::lerp(minInclusive, maxInclusive, t);
  return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace engine::GameRandom
