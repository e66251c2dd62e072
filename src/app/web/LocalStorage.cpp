// window.localStorage behind ItemStorage. Every call is caught: a browser may throw on any of them
// (a full storage on setItem, storage denied on the getter itself), and a throw must never reach
// the frame. Strings cross as UTF-8 with their length, so a value with a NUL in it arrives whole.

#include <emscripten.h>

#include <cstdlib>

#include "app/web/BrowserPrefs.h"

namespace {

// Each returns 1 when the browser did it, 0 for an absent item (mm_storage_get), -1 when it threw;
// then mm_storage_error says what it threw. Text comes back in memory of malloc's, its length in
// `*length`.
// clang-format off
EM_JS(int, mm_storage_get, (const char* key, char** out, int* length), {
  try {
    const v = localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    HEAP32[out >> 2] = p;
    HEAP32[length >> 2] = n - 1;
    return 1;
  } catch (e) { Module.mmStorageError = String(e); return -1; }
});
EM_JS(int, mm_storage_set, (const char* key, const char* value, int length), {
  try {
    const text = new TextDecoder().decode(HEAPU8.subarray(value, value + length));
    localStorage.setItem(UTF8ToString(key), text);
    return 1;
  } catch (e) { Module.mmStorageError = String(e); return -1; }
});
EM_JS(int, mm_storage_remove, (const char* key), {
  try { localStorage.removeItem(UTF8ToString(key)); return 1; }
  catch (e) { Module.mmStorageError = String(e); return -1; }
});
// The keys that begin with `prefix`, one a line (a key with a line break in it is none of ours).
EM_JS(int, mm_storage_keys, (const char* prefix, char** out, int* length), {
  try {
    const start = UTF8ToString(prefix);
    let s = "";
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k !== null && k.startsWith(start) && k.indexOf("\n") < 0 && k.indexOf(String.fromCharCode(0)) < 0) s += k + "\n";
    }
    const n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    HEAP32[out >> 2] = p;
    HEAP32[length >> 2] = n - 1;
    return 1;
  } catch (e) { Module.mmStorageError = String(e); return -1; }
});
EM_JS(char*, mm_storage_error, (), {
  const s = Module.mmStorageError || "unknown error", n = lengthBytesUTF8(s) + 1, p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// Another page of the site changed the game's items (or cleared them all).
EM_JS(void, mm_storage_listen, (), {
  Module.mmStorageChanged = false;
  addEventListener("storage", function (e) {
    try {
      if (e.key === null || e.key.startsWith("mergemarch.")) Module.mmStorageChanged = true;
    } catch (x) {}
  });
});
EM_JS(int, mm_storage_changed, (), {
  const changed = Module.mmStorageChanged ? 1 : 0;
  Module.mmStorageChanged = false;
  return changed;
});
EM_JS(char*, mm_storage_token, (), {
  const s = Date.now().toString(36) + Math.random().toString(36).slice(2, 10), n = lengthBytesUTF8(s) + 1, p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// clang-format on

std::string Take(char* text, int length) {
  std::string s(text, static_cast<std::size_t>(length));
  std::free(text);
  return s;
}

std::string Take(char* text) {
  std::string s(text);
  std::free(text);
  return s;
}

class LocalStorage final : public web::ItemStorage {
 public:
  LocalStorage() { mm_storage_listen(); }
  Got Get(const std::string& key, std::string& value, std::string& why) const override {
    char* text = nullptr;
    int length = 0;
    const int got = mm_storage_get(key.c_str(), &text, &length);
    if (got < 0) {
      why = Take(mm_storage_error());
      return Got::kRefused;
    }
    if (got == 0) return Got::kAbsent;
    value = Take(text, length);
    return Got::kValue;
  }
  bool Set(const std::string& key, const std::string& value, std::string& why) override {
    if (mm_storage_set(key.c_str(), value.data(), static_cast<int>(value.size())) > 0) return true;
    why = Take(mm_storage_error());
    return false;
  }
  bool Remove(const std::string& key, std::string& why) override {
    if (mm_storage_remove(key.c_str()) > 0) return true;
    why = Take(mm_storage_error());
    return false;
  }
  bool Keys(std::string_view prefix, std::vector<std::string>& keys, std::string& why) const override {
    char* text = nullptr;
    int length = 0;
    if (mm_storage_keys(std::string(prefix).c_str(), &text, &length) < 0) {
      why = Take(mm_storage_error());
      return false;
    }
    const std::string all = Take(text, length);
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
      keys.push_back(all.substr(at, end - at));
    return true;
  }
  bool ChangedElsewhere() override { return mm_storage_changed() != 0; }
};

}  // namespace

namespace web {

std::unique_ptr<ItemStorage> OpenLocalStorage() {
  return std::make_unique<LocalStorage>();
}

std::string NewSittingToken() {
  return Take(mm_storage_token());
}

}  // namespace web
