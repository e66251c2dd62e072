/*
 * Turns one seed into a repeatable stream of 32-bit words and shapes them into bit fields,
 * fractions and bounded whole numbers. The constructor fills the state, NextWord renews it once it
 * has been read through, and the other draws pass through NextWord. They share one position, so an
 * added, dropped or reordered draw changes what follows.
 */
#include "game/looks/SceneryRandom.h"

#include <bit>

#include "game/looks/ExactArithmetic.h"

namespace {

constexpr int kTwistShift = 397;
constexpr std::uint32_t kTwistMatrix = 0x9908b0dfU, kUpperBit = 0x80000000U, kLowerBits = 0x7fffffffU;

}  // namespace

SceneryRandom::SceneryRandom(std::uint32_t seed) {
  // Seeded from the key of the seed's one 32-bit word, as the tool's generator seeds from a
  // whole number below 2^32.
  std::array<std::uint32_t, kWords>& mt = state_;
  mt[0] = 19650218U;
  for (int i = 1; i < kWords; ++i)
    mt[i] = 1812433253U * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  const std::uint32_t key[1] = {seed};
  constexpr int keyLength = 1;
  int i = 1, j = 0;
  for (int k = kWords > keyLength ? kWords : keyLength; k > 0; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525U)) + key[j] + static_cast<std::uint32_t>(j);
    ++i, ++j;
    if (i >= kWords) mt[0] = mt[kWords - 1], i = 1;
    if (j >= keyLength) j = 0;
  }
  for (int k = kWords - 1; k > 0; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941U)) - static_cast<std::uint32_t>(i);
    ++i;
    if (i >= kWords) mt[0] = mt[kWords - 1], i = 1;
  }
  mt[0] = 0x80000000U;
  // Marks the state as read through, so the first NextWord renews it before reading.
  next_ = kWords;
}

std::uint32_t SceneryRandom::NextWord() {
  std::array<std::uint32_t, kWords>& mt = state_;
  if (next_ >= kWords) {
    for (int k = 0; k < kWords; ++k) {
      const std::uint32_t y = (mt[k] & kUpperBit) | (mt[(k + 1) % kWords] & kLowerBits);
      // Works in place, in rising order: from k = 227 on, the shifted index wraps to words this
      // pass has already renewed (227 reads word 0).
      mt[k] = mt[(k + kTwistShift) % kWords] ^ (y >> 1) ^ ((y & 1U) ? kTwistMatrix : 0U);
    }
    next_ = 0;
  }
  std::uint32_t y = mt[next_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  y ^= y >> 18;
  return y;
}

std::uint32_t SceneryRandom::Bits(int bits) {
  return NextWord() >> (32 - bits);
}

double SceneryRandom::Unit() {
  MM_NO_FMA
  const std::uint32_t a = NextWord() >> 5, b = NextWord() >> 6;
  // a has 27 bits and b has 26, so a * 2^26 + b is a whole number below 2^53 and the result stays
  // under 1.
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

double SceneryRandom::Between(double low, double high) {
  MM_NO_FMA
  const double span = high - low;
  const double step = span * Unit();
  return low + step;
}

std::uint32_t SceneryRandom::Below(std::uint32_t count) {
  // A count of 8 takes 4 bits, so 8 to 15 are drawn again; taking only 3 would change the stream.
  const int bits = std::bit_width(count);
  std::uint32_t r = Bits(bits);
  while (r >= count) r = Bits(bits);
  return r;
}
