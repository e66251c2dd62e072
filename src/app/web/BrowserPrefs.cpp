#include "app/web/BrowserPrefs.h"

#include <chrono>
#include <utility>

namespace web {
namespace {

// A value as a warning may show it: the first characters, control characters as '?'.
std::string Shown(const std::string& text) {
  std::string shown = text.substr(0, 40);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return shown + (text.size() > 40 ? "..." : "");
}

}  // namespace

BrowserPrefs::BrowserPrefs(std::unique_ptr<ItemStorage> storage, Options options)
    : storage_(std::move(storage)), options_(std::move(options)) {
  if (!options_.clock) {
    options_.clock = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
  Load();
  // Our mark at once, whether or not anything changes: another page that is open stops at it,
  // and one that starts later reads all we store.
  std::string why;
  if (!loaded_)
    Refused(unreadable_);
  else if (!Commit(why))
    Refused(why);
  status_.TryAt(Now());  // the first write tries again at once
}

void BrowserPrefs::Say(const std::string& message) const {
  if (options_.warn) options_.warn(message);
}

// Everything stored is read even when the browser refuses writes: a full storage or a private
// window must not hide a returning player's progress.
void BrowserPrefs::Load() {
  std::vector<std::string> items;
  std::string why;
  if (!storage_->Keys(kPrefix, items, why) || !ReadMark(markStored_, lastMark_, why)) {
    unreadable_ = "the browser's storage cannot be read (" + why + ")";
    return;
  }
  loaded_ = true;
  for (const std::string& item : items) {
    LoadItem(item);
    if (!loaded_) return;
  }
}

void BrowserPrefs::LoadItem(const std::string& item) {
  std::string text, why;
  const ItemStorage::Got got = storage_->Get(item, text, why);
  if (got == ItemStorage::Got::kAbsent) return;
  if (got == ItemStorage::Got::kRefused) {
    // Half of what is stored is no sitting to play and store over the other half.
    loaded_ = false;
    unreadable_ = "the browser's storage cannot be read (" + why + ")";
    return;
  }
  const std::string key = item.substr(kPrefix.size());
  std::int32_t value = 0;
  if (engine::ParseStoredInt(text, value)) {
    values_.emplace(key, Entry{value, true, false, value, true});
    return;
  }
  // Kept, not lost: a later version or a person can still look at it. Taken out only once its
  // copy is stored.
  const std::string aside = std::string(kAsidePrefix) + key;
  const std::string held =
      "stored setting \"" + key + "\" held \"" + Shown(text) + "\", not a whole number; ";
  if (!storage_->Set(aside, text, why)) {
    Say(held + "it could not be copied aside (" + why + "), so it stays until the game stores \"" + key +
        "\" again; the default is used");
  } else if (!storage_->Remove(item, why)) {
    Say(held + "copied aside as " + aside + " (the original could not be removed: " + why +
        "); the default is used");
  } else {
    Say(held + "set aside as " + aside + " and the default used");
  }
}

bool BrowserPrefs::HasKey(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.present;
}

std::int32_t BrowserPrefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() || !it->second.present ? defaultValue : it->second.value;
}

void BrowserPrefs::SetInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{}).first;
  } else if (it->second.present && it->second.value == value) {
    Store(false);  // nothing new, but a good moment to retry what is waiting
    return;
  }
  Mark(it, value, true);
}

void BrowserPrefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.present) return;
  Mark(it, 0, false);
}

std::map<std::string, std::int32_t> BrowserPrefs::All() const {
  std::map<std::string, std::int32_t> all;
  for (const auto& [key, e] : values_)
    if (e.present) all.emplace(key, e.value);
  return all;
}

void BrowserPrefs::Mark(Values::iterator it, std::int32_t value, bool present) {
  Entry& e = it->second;
  e.value = value;
  e.present = present;
  const bool dirty = present != e.storedPresent || (present && value != e.storedValue);
  if (dirty != e.dirty) dirty ? ++dirty_ : --dirty_;
  e.dirty = dirty;
  Store(false);
}

void BrowserPrefs::BeginBatch() {
  if (depth_ == 0) {
    CheckOtherPages();
    // What waits from before is tried first, so that a frame's batch shows a store that saves
    // again to that very frame.
    if (!status_.saving()) Store(false);
  }
  ++depth_;
}

void BrowserPrefs::EndBatch() {
  if (depth_ > 0) --depth_;
  Store(false);
}

void BrowserPrefs::Flush() {
  Store(true);
}

bool BrowserPrefs::ReadMark(bool& present, std::string& mark, std::string& why) const {
  mark.clear();
  const ItemStorage::Got got = storage_->Get(std::string(kSittingItem), mark, why);
  present = got == ItemStorage::Got::kValue;
  return got != ItemStorage::Got::kRefused;
}

// Another page wrote the game's items. Another mark means that page read what we had stored and
// plays on from there, or wrote after we read: we stop, rather than store stale values over its
// own. Our mark still there means a page that had not yet seen it wrote over our values: they go
// back whole. A cleared mark is seen at our next write.
void BrowserPrefs::CheckOtherPages() {
  if (elsewhere_ || !loaded_ || !storage_->ChangedElsewhere()) return;
  bool present = false;
  std::string mark, why;
  if (!ReadMark(present, mark, why) || !present) return;
  if (!markStored_ || mark != lastMark_) return Stop();
  if (holding_) StoreWhole();
}

void BrowserPrefs::Stop() {
  elsewhere_ = true;
  status_.Stop("the game was opened in another tab, which keeps the progress now");
  Say(status_.problem() + "; this tab stores nothing more");
}

// Every value this sitting holds is written again, as if the browser held none of them.
void BrowserPrefs::StoreWhole() {
  dirty_ = 0;
  for (auto& [key, e] : values_) {
    e.storedPresent = false;
    e.dirty = e.present;
    if (e.dirty) ++dirty_;
  }
}

void BrowserPrefs::Store(bool now) {
  if (depth_ > 0 || elsewhere_) return;
  if (dirty_ == 0 && holding_) return;
  if (!now && !status_.Due(Now())) return;
  std::string why;
  if (!loaded_) return Refused(unreadable_);
  if (!Commit(why)) return Refused(why);
  if (elsewhere_) return;
  if (std::string saved = status_.Saved("stored settings in the browser"); !saved.empty()) Say(saved);
}

// Writes our next mark, then what waits; false, with `why`, when the browser refused something,
// and then the values this commit had written are put back as they were.
bool BrowserPrefs::Commit(std::string& why) {
  bool present = false;
  std::string mark;
  if (!ReadMark(present, mark, why)) return false;
  if (present && (!markStored_ || mark != lastMark_)) {
    Stop();
    return true;
  }
  if (!present && markStored_) {
    // Cleared while we play: a reload must find this sitting's progress whole, not the part of it
    // that changed since.
    Say("the stored settings were cleared while the game was playing; storing all of its progress again");
    markStored_ = false;
    StoreWhole();
  }
  const std::string next = options_.sitting + "." + std::to_string(commits_ + 1);
  if (!storage_->Set(std::string(kSittingItem), next, why)) return false;
  ++commits_;
  lastMark_ = next;
  markStored_ = holding_ = true;
  std::vector<Entry*> written;
  std::vector<const std::string*> keys;
  for (auto& [key, e] : values_) {
    if (!e.dirty) continue;
    const std::string item = std::string(kPrefix) + key;
    const bool ok =
        e.present ? storage_->Set(item, std::to_string(e.value), why) : storage_->Remove(item, why);
    if (!ok) {
      why = "the browser refused \"" + key + "\": " + why;
      Undo(written, keys);
      return false;
    }
    written.push_back(&e);
    keys.push_back(&key);
  }
  for (Entry* e : written) {
    e->dirty = false;
    e->storedPresent = e->present;
    e->storedValue = e->value;
  }
  dirty_ = 0;
  return true;
}

// Best effort: every entry of the commit stays dirty, so what cannot be put back is written again
// with the rest at the next try.
void BrowserPrefs::Undo(const std::vector<Entry*>& written, const std::vector<const std::string*>& keys) {
  std::string why;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const Entry& e = *written[i];
    const std::string item = std::string(kPrefix) + *keys[i];
    if (e.storedPresent)
      storage_->Set(item, std::to_string(e.storedValue), why);
    else
      storage_->Remove(item, why);
  }
}

void BrowserPrefs::Refused(const std::string& why) {
  if (std::string w = status_.Refused(why, Now(), options_.retrySeconds); !w.empty()) Say(w);
}

}  // namespace web
