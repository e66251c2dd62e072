/*
 * Reads an integer setting, forces it into a range and writes a corrected value back to the store.
 */
#include "framework/core/StoredInt.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Vandrel::Core {

std::int32_t StoredInt(std::string_view key, std::int32_t fallback, std::int32_t lo, std::int32_t hi) {
  const std::string name(key);
  const std::int32_t stored = engine::Prefs::HasKey(name) ? engine::Prefs::GetInt(name) : fallback;
  // std::clamp needs lo <= hi. With 0..999999, a stored 1000005 becomes 999999 and a stored -3
  // becomes 0.
  const std::int32_t sound = std::clamp(stored, lo, hi);
  // An absent key whose fallback is in range returns here and stays absent.
  if (sound == stored) return sound;
  engine::Debug::Log("[Prefs] Stored " + name + " = " + std::to_string(stored) + " is outside " +
                     std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(sound) +
                     ".");
  engine::Prefs::SetInt(name, sound);
  return sound;
}

}  // namespace Vandrel::Core
