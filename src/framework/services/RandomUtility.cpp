/*
 * Draws coin flips and unrepeated integers from the game's random stream, remembering handed-out
 * integers in one list kept for the whole process.
 */
#include "framework/services/RandomUtility.h"

#include <algorithm>
#include <string>

namespace Vandrel::Scripts::Utilities {

namespace {
constexpr std::int32_t kUniqueBound = 10'000'000;
}

std::vector<std::int32_t>& RandomUtility::usedInts() {
  static std::vector<std::int32_t> used;
  return used;
}

bool RandomUtility::RandomBool() {
  return engine::GameRandom::Range(0, 2) == 0;
}

std::int32_t RandomUtility::GetRandomUniqueInt() {
  return DrawUnique(usedInts(), kUniqueBound);
}

// Redraws until the value is not in the list: with bound 3 and 0 and 2 used, it repeats until it
// gets 1. A bound of zero or less throws at once.
std::int32_t RandomUtility::DrawUnique(std::vector<std::int32_t>& used, std::int32_t bound) {
  // Every value below the bound taken: the draw below would never end.
  if (used.size() >= static_cast<std::size_t>(std::max(bound, 0)))
    throw std::length_error("every value below " + std::to_string(bound) + " has been handed out");
  std::int32_t value;
  do {
    value = engine::GameRandom::Range(0, bound);
  } while (std::find(used.begin(), used.end(), value) != used.end());
  used.push_back(value);
  return value;
}

}  // namespace Vandrel::Scripts::Utilities
