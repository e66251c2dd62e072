#pragma once
// Stored settings kept in a SQLite file, so they outlive the process and survive a crash mid-write.
// Reads come from memory; writes go to the file in write-ahead-log mode, one transaction and one
// fsync per write outside a batch or per outermost batch, and only when a value changes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {

class SqlitePrefs final : public PrefsStore {
 public:
  using WarningFn = std::function<void(std::string_view)>;

  struct Options {
    WarningFn onWarning;  // standard error when empty
    // Seconds on some steady clock; spaces the tries of writes the file refused. The process's
    // steady clock when empty.
    std::function<double()> clock;
    double retrySeconds = 1;  // refused writes are tried again at the first write or batch end after
    int openWaitMs = 5000;    // how long opening waits for another process holding the file
    int writeWaitMs = 100;    // how long a write waits for one
  };

  // Opens the database at `path`, creating it and its folder if needed, and reads every setting.
  // - A file damaged as a whole is never deleted: it is moved aside to `<path>.damaged-<N>`,
  //   reported, and the store starts empty.
  // - Rows that are not settings (a key that is not text, a value that is not a 32-bit integer)
  //   are reported once and taken out of the file, after a copy of the whole file has been kept
  //   as `<path>.damaged-<N>`; every other row is kept. Where the file can't be changed they stay
  //   in it and are skipped.
  // - A place that refuses writes (a read-only file or folder, a full disk, another process that
  //   keeps the file locked) opens with what can be read: saving() is false, reported once, and
  //   writes wait in memory for another try.
  // Throws std::runtime_error when the stored settings can't be read: a file in the way of the
  // folder, a folder at the path, a file we may not read, or one another process keeps locked for
  // longer than openWaitMs.
  explicit SqlitePrefs(std::string path, WarningFn onWarning = {});
  SqlitePrefs(std::string path, Options options);
  // Makes a last try at whatever is still waiting.
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  // $XDG_DATA_HOME/mergemarch, else $HOME/.local/share/mergemarch.
  static std::string DefaultDataDir();

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
  // Outside a batch, both are in the file when they return, unless the file refuses them: then the
  // value is kept in memory, saving() turns false, the warning goes out once, and the write is
  // tried again (retrySeconds) until it goes through. They throw only for a key with a NUL in it,
  // which no file could tell apart from a shorter key.
  void SetInt(std::string_view key, std::int32_t value) override;
  void DeleteKey(std::string_view key) override;
  std::map<std::string, std::int32_t> All() const override;

  void BeginBatch() override;
  void EndBatch() override;
  void Flush() override;
  bool saving() const override;
  const std::string& problem() const override;

  const std::string& path() const;
  bool recoveredFromDamage() const;
  // Where the damaged file, or the copy of the file with its unreadable rows, was kept; empty when
  // the file opened cleanly.
  std::string damagedCopyPath() const;
  // The unreadable rows found on opening, each as "KEY: why" (a key that is not text is described).
  const std::vector<std::string>& setAsideRows() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
