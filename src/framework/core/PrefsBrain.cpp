#include "framework/core/PrefsBrain.h"

#include "engine/prefs/Prefs.h"

namespace Vandrel::Core {

namespace {
std::int32_t Read(const char* key, std::int32_t fallback) {
  return engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key) : fallback;
}
}  // namespace

std::int32_t PrefsBrain::LevelIndex() const {
  return Read(KEY_LEVELINDEX, 0);
}
void PrefsBrain::SetLevelIndex(std::int32_t value) {
  engine::Prefs::SetInt(KEY_LEVELINDEX, value);
}
std::int32_t PrefsBrain::LevelNumber() const {
  return Read(KEY_LEVELNUM, 1);
}
void PrefsBrain::SetLevelNumber(std::int32_t value) {
  engine::Prefs::SetInt(KEY_LEVELNUM, value);
}

}  // namespace Vandrel::Core
