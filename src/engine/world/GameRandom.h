#pragma once
// The game's draws, from the world's game stream (a RandomStream seeded by the run's seed): the
// same seed gives the same draws.

#include <cstdint>

namespace engine::GameRandom {

// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
// A float in [minInclusive, maxInclusive]: both ends can come up.
float Range(float minInclusive, float maxInclusive);

}  // namespace engine::GameRandom
