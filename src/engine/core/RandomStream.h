#pragma once
// A small, fast random stream (a permuted congruential generator): the same seed gives the same
// numbers on every platform, which the standard library's distributions do not promise. The world
// holds the run's two streams (the engine's and the game's); game code draws from its own through
// GameRandom.h, and the framework's helpers (RandomUtility) through that.

#include <cstdint>

namespace engine {

class RandomStream {
 public:
  RandomStream() : RandomStream(1) {}
  explicit RandomStream(std::uint64_t seed, std::uint64_t stream = 0) {
    // Any stream number works; the increment of the recurrence only has to be odd.
    increment_ = (stream << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
  }

  std::uint32_t NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  std::uint64_t NextU64() {
    const std::uint64_t high = NextU32();
    return (high << 32u) | NextU32();
  }
  // In [0, 1): the top 24 bits fill a float's mantissa exactly.
  float NextFloat() { return static_cast<float>(NextU32() >> 8u) * (1.0f / 16777216.0f); }
  // In [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * NextFloat(); }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 1;
};

}  // namespace engine
