#pragma once
// A stored setting read within the range the game can work with: a value outside it (an old
// version's, a damaged or edited store) is clamped to the nearest sound one with a log line and
// stored so, so that every later reader agrees and the line is written once. Other keys are kept.

#include <cstdint>
#include <string_view>

namespace Vandrel::Core {

// The stored value of `key`, or `fallback` when none is stored, clamped into lo..hi.
std::int32_t StoredInt(std::string_view key, std::int32_t fallback, std::int32_t lo, std::int32_t hi);

}  // namespace Vandrel::Core
