#pragma once
// Stored settings: 32-bit integers under string keys. A write outside any batch is durable when it
// returns; the writes of a batch are durable together when the outermost batch ends. A store that
// refuses a write never throws it at the game: the value is kept (reads see it) and written later.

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

  // Writes between the two reach the store in one step when the outermost batch ends, so that an
  // operation of several writes is stored whole or not at all. Nestable; use PrefsBatch.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // Tries at once to store the writes that are waiting (refused earlier, or in an open batch's
  // past); a store that writes through has none.
  virtual void Flush() {}
  // False while writes the store refused are waiting in memory for another try: the player's
  // progress is not being saved. What the store said is in problem().
  virtual bool saving() const { return true; }
  virtual const std::string& problem() const;
};

// One batch for as long as it lives.
class PrefsBatch {
 public:
  explicit PrefsBatch(PrefsStore& store) : store_(store) { store_.BeginBatch(); }
  ~PrefsBatch() { store_.EndBatch(); }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  PrefsStore& store_;
};

// Keeps everything in memory; for tests and for runs that must leave nothing behind.
class MemoryPrefs final : public PrefsStore {
 public:
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  void SetInt(std::string_view key, std::int32_t value) override {
    if (auto it = values_.find(key); it != values_.end()) {
      it->second = value;
    } else {
      values_.emplace(std::string(key), value);
    }
  }
  void DeleteKey(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  std::map<std::string, std::int32_t> All() const override { return {values_.begin(), values_.end()}; }

 private:
  std::map<std::string, std::int32_t, std::less<>> values_;
};

// Whether a store's writes reach the place that keeps them, and when those refused are tried
// again: the one rule of every store that keeps refused writes in memory. Each change of state
// gives the warning to send (empty when there is none): once when saving stops, once when
// everything that waited is stored.
class SaveStatus {
 public:
  bool saving() const { return saving_; }
  const std::string& problem() const { return problem_; }
  // Whether a try is due at `now`: at once while saving, else once the refusal's wait is over.
  bool Due(double now) const { return saving_ || now >= retryAt_; }
  // A try at `now` was refused for `why`; the next is due `wait` seconds later.
  std::string Refused(std::string why, double now, double wait);
  // Nothing waits any more; `place` names what keeps the settings.
  std::string Saved(std::string_view place);
  // Nothing is saved any more, for good.
  void Stop(std::string why);
  // The next try is due at `now`, whatever the last refusal's wait.
  void TryAt(double now) { retryAt_ = now; }

 private:
  bool saving_ = true;
  std::string problem_;
  double retryAt_ = 0;
};

// How a stored setting is spelled where a store keeps text: the decimal digits that
// std::to_string writes, one spelling per value. True, with `value`, only for exactly that: no
// sign but a leading '-', no leading zeros, no "-0", nothing after the digits (a NUL included)
// and within the 32-bit range.
bool ParseStoredInt(std::string_view text, std::int32_t& value);

// The current world's store.
namespace Prefs {
bool HasKey(std::string_view key);
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
void SetInt(std::string_view key, std::int32_t value);
void DeleteKey(std::string_view key);
// Whether the progress is being saved (see PrefsStore::saving).
bool Saving();

// A batch on the current world's store: the writes of one operation, stored in one step.
class Batch {
 public:
  Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  PrefsBatch batch_;
};
}  // namespace Prefs

}  // namespace engine
