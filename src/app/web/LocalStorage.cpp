// window.localStorage behind ItemStorage. Strings cross as UTF-8; a missing item reads as absent.

#include <emscripten.h>

#include <cstdlib>

#include "app/web/BrowserPrefs.h"

namespace {

// clang-format off
EM_JS(int, mm_storage_usable, (), {
  try { const k = "mergemarch.probe"; localStorage.setItem(k, "1"); localStorage.removeItem(k); return 1; }
  catch (e) { return 0; }
});
// Returns a malloc'd copy that the caller must free, or 0 for a missing item. The extra byte is
// the closing zero: "42" takes three bytes, and a stored empty string takes one, so it stays
// distinct from a missing item.
EM_JS(char*, mm_storage_get, (const char* key), {
  const v = localStorage.getItem(UTF8ToString(key));
  if (v === null) return 0;
  const n = lengthBytesUTF8(v) + 1, p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
// setItem throws when the quota is used up. The console gets the error, the item keeps its earlier
// value, and the C++ caller is not told.
EM_JS(void, mm_storage_set, (const char* key, const char* value), {
  try { localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); }
  catch (e) { console.error("mergemarch: could not store " + UTF8ToString(key) + ": " + e); }
});
EM_JS(void, mm_storage_remove, (const char* key), { localStorage.removeItem(UTF8ToString(key)); });
EM_JS(char*, mm_storage_keys, (), {
  let s = "";
  for (let i = 0; i < localStorage.length; ++i) s += localStorage.key(i) + "\n";
  const n = lengthBytesUTF8(s) + 1, p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// clang-format on

class LocalStorage final : public web::ItemStorage {
 public:
  bool Get(const std::string& key, std::string& value) const override {
    char* v = mm_storage_get(key.c_str());
    if (!v) return false;
    value = v;
    std::free(v);
    return true;
  }
  void Set(const std::string& key, const std::string& value) override {
    mm_storage_set(key.c_str(), value.c_str());
  }
  void Remove(const std::string& key) override { mm_storage_remove(key.c_str()); }
  std::vector<std::string> Keys() const override {
    char* all = mm_storage_keys();
    std::vector<std::string> keys;
    std::string current;
    // Every name ends with a newline, the last one too, so nothing is left over after the loop;
    // empty storage gives an empty list.
    for (const char* c = all; *c; ++c) {
      if (*c == '\n') {
        keys.push_back(current);
        current.clear();
      } else {
        current += *c;
      }
    }
    std::free(all);
    return keys;
  }
};

}  // namespace

namespace web {

std::unique_ptr<ItemStorage> OpenLocalStorage() {
  // Merely touching localStorage can throw where it is forbidden. The probe catches that here,
  // since reading, removing and listing have no catch of their own.
  if (!mm_storage_usable()) return nullptr;
  return std::make_unique<LocalStorage>();
}

}  // namespace web
