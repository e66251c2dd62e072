#pragma once
// Stored settings in the browser's localStorage, one item per key. Every item is read once, when
// the page starts; from then on reads come from memory and writes go through to the browser. A
// browser that refuses a write (full storage, a private window, storage denied) never stops the
// game: the value is kept in memory, saving() turns false, and the write is tried again until it
// goes through. The writes of a batch reach the browser whole or not at all.
//
// One page at a time keeps the progress. Beside the settings is a mark, the sitting's token and a
// count of its commits, written first at every commit and when a sitting starts. A sitting that
// finds a mark other than the last one it wrote or read (the game opened in another tab, which
// read everything stored and plays on from there, or wrote since this one read) holds stale
// values: it stores nothing more and says so through elsewhere(). Progress cleared under a
// running sitting ("clear site data") is stored again whole at its next write.
//
// A value that is not exactly a decimal 32-bit integer (damaged, or written by something else) is
// copied aside under a key of its own with a warning, and the default is used; when the copy is
// refused, the original stays where it is.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace web {

// The browser's storage, reduced to what the settings need; tests give a map instead. Each call
// says whether the browser did it: false (or kRefused) with `why` when it threw.
class ItemStorage {
 public:
  enum class Got { kValue, kAbsent, kRefused };
  virtual ~ItemStorage() = default;
  virtual Got Get(const std::string& key, std::string& value, std::string& why) const = 0;
  virtual bool Set(const std::string& key, const std::string& value, std::string& why) = 0;
  virtual bool Remove(const std::string& key, std::string& why) = 0;
  // The keys that begin with `prefix`.
  virtual bool Keys(std::string_view prefix, std::vector<std::string>& keys, std::string& why) const = 0;
  // Whether another page changed the game's items since the last call (the storage event).
  virtual bool ChangedElsewhere() { return false; }
};

// window.localStorage, every call of it caught.
std::unique_ptr<ItemStorage> OpenLocalStorage();
// A token for this sitting that no other page's sitting has.
std::string NewSittingToken();

class BrowserPrefs final : public engine::PrefsStore {
 public:
  using Warn = std::function<void(std::string_view)>;
  struct Options {
    Warn warn;
    std::string sitting;            // this sitting's token
    std::function<double()> clock;  // seconds on a steady clock; the process's when empty
    double retrySeconds = 1;        // refused writes are tried again at the first write or batch end after
  };
  BrowserPrefs(std::unique_ptr<ItemStorage> storage, Options options);
  BrowserPrefs(const BrowserPrefs&) = delete;
  BrowserPrefs& operator=(const BrowserPrefs&) = delete;

  bool HasKey(std::string_view key) const override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void DeleteKey(std::string_view key) override;
  std::map<std::string, std::int32_t> All() const override;

  void BeginBatch() override;
  void EndBatch() override;
  void Flush() override;
  bool saving() const override { return status_.saving(); }
  const std::string& problem() const override { return status_.problem(); }

  // A later sitting (the game opened in another tab) keeps the progress now: this one stores
  // nothing more, and the page should stop and say so.
  bool elsewhere() const { return elsewhere_; }

  static constexpr std::string_view kPrefix = "mergemarch.pref.";
  static constexpr std::string_view kAsidePrefix = "mergemarch.damaged.";
  static constexpr std::string_view kSittingItem = "mergemarch.sitting";

 private:
  struct Entry {
    std::int32_t value = 0;
    bool present = false;
    bool dirty = false;  // memory differs from the browser
    std::int32_t storedValue = 0;
    bool storedPresent = false;  // what the browser holds, as far as this sitting knows
  };
  using Values = std::map<std::string, Entry, std::less<>>;

  void Load();
  void LoadItem(const std::string& item);
  void Mark(Values::iterator it, std::int32_t value, bool present);
  void Store(bool now);
  bool Commit(std::string& why);
  void Undo(const std::vector<Entry*>& written, const std::vector<const std::string*>& keys);
  void StoreWhole();
  void CheckOtherPages();
  // The mark the browser holds now; false, with `why`, when it could not be read.
  bool ReadMark(bool& present, std::string& mark, std::string& why) const;
  void Refused(const std::string& why);
  void Stop();
  double Now() const { return options_.clock(); }
  void Say(const std::string& message) const;

  std::unique_ptr<ItemStorage> storage_;
  Options options_;
  Values values_;
  std::size_t dirty_ = 0;
  int depth_ = 0;
  bool loaded_ = false;   // every item was read at the start
  bool holding_ = false;  // a mark of ours has been stored: this sitting keeps the progress
  bool markStored_ = false;
  std::string lastMark_;  // the mark last read or written, when markStored_
  long long commits_ = 0;
  engine::SaveStatus status_;
  bool elsewhere_ = false;
  std::string unreadable_;  // why the items could not be read at the start
};

}  // namespace web
