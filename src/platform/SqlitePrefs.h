#pragma once
// Stored settings kept in a SQLite file, so they outlive the process and survive a crash mid-write.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Prefs.h"

namespace engine {

class SqlitePrefs final : public PrefsStore {
 public:
  using WarningFn = std::function<void(std::string_view)>;

  // Opens the database at `path`, creating it and its folder if needed. A damaged file is never
  // deleted: it is moved aside to `<path>.damaged-<N>`, reported through `onWarning` (standard error
  // when empty), and the store starts empty. Throws std::runtime_error when the folder or a working
  // database can't be had, or when the system (not the file) refuses us.
  explicit SqlitePrefs(std::string path, WarningFn onWarning = {});
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  // $XDG_DATA_HOME/mergemarch, else $HOME/.local/share/mergemarch.
  static std::string DefaultDataDir();

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
  // Both write through to the file before returning; on failure they throw std::runtime_error and
  // leave both the file and the cached value as they were.
  void SetInt(std::string_view key, std::int32_t value) override;
  void DeleteKey(std::string_view key) override;
  std::map<std::string, std::int32_t> All() const override;

  const std::string& path() const;
  bool recoveredFromDamage() const;
  // Where the damaged file was kept; empty when the file opened cleanly.
  std::string damagedCopyPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
