/*
 * Keeps integer settings as decimal text in an ItemStorage, under names that start with kPrefix.
 * HasKey, GetInt and All go through Read, which parses the text strictly and moves what it cannot
 * accept to kAsidePrefix, so even these const calls can change the storage. SetInt writes the same
 * spelling that ParseStoredInt accepts.
 */
#include "app/web/BrowserPrefs.h"

#include <charconv>

namespace web {

// Eleven characters is the longest 32-bit value, "-2147483648". value is written only on success.
// "12px" fails because parsing stops before the end, "2147483648" because it is out of range.
bool ParseStoredInt(std::string_view text, std::int32_t& value) {
  if (text.empty() || text.size() > 11) return false;
  if (text.front() == '+') return false;
  std::int32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // One spelling per value: "007" or "-0" were not written by this store.
  if (std::to_string(parsed) != text) return false;
  value = parsed;
  return true;
}

BrowserPrefs::BrowserPrefs(std::unique_ptr<ItemStorage> storage, Warn warn)
    : storage_(std::move(storage)), warn_(std::move(warn)) {}

bool BrowserPrefs::Read(const std::string& item, std::int32_t& value) const {
  std::string text;
  if (!storage_->Get(item, text)) return false;
  if (ParseStoredInt(text, value)) return true;
  // Kept, not lost: a later version or a person can still look at it.
  const std::string key = item.substr(kPrefix.size());
  storage_->Set(std::string(kAsidePrefix) + key, text);
  storage_->Remove(item);
  if (warn_)
    warn_("stored setting \"" + key + "\" held \"" + text.substr(0, 40) +
          "\", not a whole number; set aside as " + std::string(kAsidePrefix) + key +
          " and the default used");
  return false;
}

bool BrowserPrefs::HasKey(std::string_view key) const {
  // A damaged item counts as absent, and asking about it already moves it aside.
  std::int32_t v = 0;
  return Read(std::string(kPrefix) + std::string(key), v);
}

std::int32_t BrowserPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::int32_t v = 0;
  return Read(std::string(kPrefix) + std::string(key), v) ? v : defaultValue;
}

void BrowserPrefs::SetInt(std::string_view key, std::int32_t value) {
  storage_->Set(std::string(kPrefix) + std::string(key), std::to_string(value));
}

void BrowserPrefs::DeleteKey(std::string_view key) {
  storage_->Remove(std::string(kPrefix) + std::string(key));
}

std::map<std::string, std::int32_t> BrowserPrefs::All() const {
  std::map<std::string, std::int32_t> all;
  // Keys returns a list of its own, so Read may remove items while the loop runs.
  for (const std::string& item : storage_->Keys()) {
    if (item.rfind(kPrefix, 0) != 0) continue;
    std::int32_t v = 0;
    if (Read(item, v)) all[item.substr(kPrefix.size())] = v;
  }
  return all;
}

}  // namespace web
