/*
 * Forwards the Prefs calls to the installed store, and keeps the save-state and number-parsing
 * rules that stores can share. A store reports each try through Refused or Saved and sends on
 * whatever non-empty text comes back.
 */
#include "engine/prefs/Prefs.h"

#include <charconv>
#include <limits>
#include <utility>

#include "engine/core/Installed.h"

namespace engine {

const std::string& PrefsStore::problem() const {
  // Static, because the caller receives a reference.
  static const std::string kNone;
  return kNone;
}

std::string SaveStatus::Refused(std::string why, double now, double wait) {
  problem_ = std::move(why);
  retryAt_ = now + wait;
  // Later refusals still update the reason and retry time, but only the first one warns.
  if (!saving_) return {};
  saving_ = false;
  return "progress cannot be saved: " + problem_ + "; the changes are kept in memory and tried again";
}

std::string SaveStatus::Saved(std::string_view place) {
  if (saving_) return {};
  // The old retry time may stay: Due ignores it while saving.
  saving_ = true;
  problem_.clear();
  return std::string(place) + " are saved again, with every change that was waiting";
}

void SaveStatus::Stop(std::string why) {
  saving_ = false;
  problem_ = std::move(why);
  // No finite time reaches this, so Due stays false unless TryAt or Saved intervenes.
  retryAt_ = std::numeric_limits<double>::infinity();
}

bool ParseStoredInt(std::string_view text, std::int32_t& value) {
  // Eleven characters fit the longest value, "-2147483648".
  if (text.empty() || text.size() > 11 || text.front() == '+') return false;
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // "12x" parses as 12 but stops early; `value` stays unchanged.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // One spelling per value: "007" or "-0" were not written by a store.
  if (std::to_string(parsed) != text) return false;
  value = parsed;
  return true;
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
