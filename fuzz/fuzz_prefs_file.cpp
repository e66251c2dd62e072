// The stored settings' file on any bytes: a damaged file, odd rows (text, reals, NULL, values
// beyond 32 bits, keys that are not text), a table of other columns. Opening it either reads the
// settings, setting aside what is not one, or moves the file aside and starts empty; a write that
// the store reports saved is there on a reopen, with everything the first open kept.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "engine/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

namespace {
// In memory where the system has a folder for it: every open and write syncs, and the disk would
// set the pace.
const fs::path& Folder() {
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("mergemarch-fuzz-prefs-" + std::to_string(::getpid()));
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  const std::string path = (Folder() / "prefs.db").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::SqlitePrefs::Options options;
  options.onWarning = [](std::string_view) {};
  options.openWaitMs = 0;
  options.writeWaitMs = 0;
  std::map<std::string, std::int32_t> before;
  bool saved = false;
  try {
    engine::SqlitePrefs prefs(path, options);
    before = prefs.All();
    prefs.SetInt("money", 7);
    saved = prefs.saving();
  } catch (const std::runtime_error&) {
    return 0;  // a file that cannot be read at all is an error the runner reports
  }
  // What the first open kept, and the write, are there on the next. A file that refused the write
  // (one SQLite reads but will not change) said so through saving(): the game told the player.
  engine::SqlitePrefs again(path, options);
  before["money"] = 7;
  if (saved && again.All() != before) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}
