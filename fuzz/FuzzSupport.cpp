/*
 * Gives the fuzz targets a scratch copy of the assets, named by process id, and worlds that read
 * from it. ContentRoot() makes the copy on its first call, WriteContent() puts an input there
 * before a world loads it, and PrepareGameTypes() resets shared states between inputs.
 */
#include "FuzzSupport.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "framework/FrameworkTypes.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameTypes.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct TempContent {
  fs::path root;
  TempContent() {
    root = fs::temp_directory_path() / ("mergemarch-fuzz-" + std::to_string(::getpid()));
    // A killed process leaves its folder behind and its id can be reused, so leftovers are cleared
    // before the copy.
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(MM_ASSETS_DIR, root, fs::copy_options::recursive);
  }
  ~TempContent() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

}  // namespace

const fs::path& ContentRoot() {
  static TempContent content;
  return content.root;
}

void WriteContent(const std::string& name, std::string_view bytes) {
  const fs::path path = ContentRoot() / name;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // a fuzzer that cannot write its input tests nothing
}

void PrepareGameTypes() {
  static const bool registered = [] {
    Vandrel::Core::RegisterFrameworkTypes();
    RegisterGameTypes();
    return true;
  }();
  (void)registered;
  Vandrel::Core::States::ResetSharedStates();
}

std::unique_ptr<engine::World> MakeWorld(engine::PrefsStore* prefs) {
  // Static because the returned world is given a pointer to it and outlives this call.
  static QuietLog log;
  engine::WorldServices services;
  services.prefs = prefs;
  services.log = &log;
  services.contentRoot = ContentRoot().string();
  return std::make_unique<engine::World>(services);
}

}  // namespace fuzz
