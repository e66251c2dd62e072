#pragma once
// The random numbers a level's scenery is placed by: the same stream, draw for draw, as the content
// tool's (a Mersenne Twister seeded from a whole number, doubles of 53 bits, picks by rejection), so
// that a level's seed gives the props it has always had. Its own stream: placing scenery draws
// nothing from the game's.

#include <array>
#include <cstdint>

class SceneryRandom {
 public:
  explicit SceneryRandom(std::uint32_t seed);

  std::uint32_t NextWord();
  // The top `bits` (1 to 32) of the next word.
  std::uint32_t Bits(int bits);
  // In [0, 1), from two words.
  double Unit();
  // From `low` towards `high`, as low + (high - low) * Unit().
  double Between(double low, double high);
  // One of 0 .. count - 1 (count > 0), drawn by rejection from as few bits as hold count.
  std::uint32_t Below(std::uint32_t count);

 private:
  static constexpr int kWords = 624;
  std::array<std::uint32_t, kWords> state_{};
  int next_ = kWords;
};
