/*
 * Draws integers and floats from the current world's generator, so calls advance one shared
 * sequence.
 */
#include "platform/GameRandom.h"

#include "platform/World.h"

namespace engine::GameRandom {

std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
  // An empty or reversed range consumes no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, because the full int32 range would overflow a 32-bit subtraction. With span 10
  // the limit is 4294967290, so the top six draws are retried.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely, whatever the span.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  Random& r = World::Current().gameRandom();
  std::uint64_t draw;
  do {
    draw = r.NextU32();
  } while (draw >= limit);
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Range(float minInclusive, float maxInclusive) {
  Random& r = World::Current().gameRandom();
  return minInclusive + (maxInclusive - minInclusive) * r.NextFloat();
}

}  // namespace engine::GameRandom
