#include "engine/prefs/Prefs.h"

#include "engine/core/Installed.h"

namespace engine {

const std::string& PrefsStore::problem() const {
  static const std::string kNone;
  return kNone;
}

namespace Prefs {

bool HasKey(std::string_view key) {
  return Installed<PrefsStore>::Ref().HasKey(key);
}
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) {
  return Installed<PrefsStore>::Ref().GetInt(key, defaultValue);
}
void SetInt(std::string_view key, std::int32_t value) {
  Installed<PrefsStore>::Ref().SetInt(key, value);
}
void DeleteKey(std::string_view key) {
  Installed<PrefsStore>::Ref().DeleteKey(key);
}
bool Saving() {
  return Installed<PrefsStore>::Ref().saving();
}

Batch::Batch() : batch_(Installed<PrefsStore>::Ref()) {}

}  // namespace Prefs
}  // namespace engine
