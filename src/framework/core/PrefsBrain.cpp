/*
 * Keeps the player's level index and level number in engine::Prefs and holds no copy of its own.
 */
#include "framework/core/PrefsBrain.h"

#include "engine/prefs/Prefs.h"
#include "framework/core/StoredInt.h"

namespace Vandrel::Core {

namespace {
std::int32_t Read(const char* key, std::int32_t fallback) {
  return engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key) : fallback;
}
}  // namespace

// The index comes back as stored, even if negative or past the last level; LevelBrain checks it
// against the level list.
std::int32_t PrefsBrain::LevelIndex() const {
  return Read(KEY_LEVELINDEX, 0);
}
void PrefsBrain::SetLevelIndex(std::int32_t value) {
  engine::Prefs::SetInt(KEY_LEVELINDEX, value);
}
std::int32_t PrefsBrain::LevelNumber() const {
  // No negative prize, and no overflow at the next level.
  return StoredInt(KEY_LEVELNUM, 1, 0, kHighestLevelNumber);
}
void PrefsBrain::SetLevelNumber(std::int32_t value) {
  engine::Prefs::SetInt(KEY_LEVELNUM, value);
}

}  // namespace Vandrel::Core
