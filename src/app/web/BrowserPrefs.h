#pragma once
// Stored settings in the browser's localStorage, one item per key, so that every set is written
// through when it returns and two tabs writing different keys keep both. A value that is not a
// plain 32-bit integer (damaged, or written by something else) is moved aside under a key of its
// own with a warning, and the default is used.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace web {

// The browser's storage, reduced to what the settings need; tests give a map instead.
class ItemStorage {
 public:
  virtual ~ItemStorage() = default;
  virtual bool Get(const std::string& key, std::string& value) const = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
  virtual void Remove(const std::string& key) = 0;
  virtual std::vector<std::string> Keys() const = 0;
};

// window.localStorage; none when the page may not use it (a private window that forbids it).
std::unique_ptr<ItemStorage> OpenLocalStorage();

class BrowserPrefs final : public engine::PrefsStore {
 public:
  using Warn = std::function<void(std::string_view)>;
  BrowserPrefs(std::unique_ptr<ItemStorage> storage, Warn warn);

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void DeleteKey(std::string_view key) override;
  std::map<std::string, std::int32_t> All() const override;

  static constexpr std::string_view kPrefix = "mergemarch.pref.";
  static constexpr std::string_view kAsidePrefix = "mergemarch.damaged.";

 private:
  // The stored value of the item, or nothing; a bad value is set aside on the way.
  bool Read(const std::string& item, std::int32_t& value) const;

  std::unique_ptr<ItemStorage> storage_;
  Warn warn_;
};

// Whether `text` is exactly a decimal 32-bit integer, as SetInt writes them.
bool ParseStoredInt(std::string_view text, std::int32_t& value);

}  // namespace web
