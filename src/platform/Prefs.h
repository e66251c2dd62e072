#pragma once
// Stored settings: 32-bit integers under string keys. Every set is durable when it returns.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every stored key with its value, in key order.
  virtual std::map<std::string, std::int32_t> All() const = 0;
};

// Keeps everything in memory; for tests and for runs that must leave nothing behind.
class MemoryPrefs final : public PrefsStore {
 public:
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  void SetInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
  void DeleteKey(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  std::map<std::string, std::int32_t> All() const override { return {values_.begin(), values_.end()}; }

 private:
  std::map<std::string, std::int32_t, std::less<>> values_;
};

// The current world's store.
namespace Prefs {
bool HasKey(std::string_view key);
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
void SetInt(std::string_view key, std::int32_t value);
void DeleteKey(std::string_view key);
}  // namespace Prefs

}  // namespace engine
