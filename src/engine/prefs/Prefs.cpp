#include "engine/prefs/Prefs.h"

#include "engine/world/World.h"

namespace engine {

const std::string& PrefsStore::problem() const {
  static const std::string kNone;
  return kNone;
}

namespace Prefs {

bool HasKey(std::string_view key) {
  return World::Current().prefs().HasKey(key);
}
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) {
  return World::Current().prefs().GetInt(key, defaultValue);
}
void SetInt(std::string_view key, std::int32_t value) {
  World::Current().prefs().SetInt(key, value);
}
void DeleteKey(std::string_view key) {
  World::Current().prefs().DeleteKey(key);
}
bool Saving() {
  return World::Current().prefs().saving();
}

Batch::Batch() : batch_(World::Current().prefs()) {}

}  // namespace Prefs
}  // namespace engine
