// The content loader on any data asset file: the input is the file's text, its "type" picks the
// asset class (every class the engine, the framework and the game register), and each field goes
// through the field reader. Loading either gives an asset or a ContentError naming the file.

#include <cstdint>

#include "FuzzSupport.h"
#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ContentRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PrepareGameTypes();
  fuzz::WriteContent("Fuzz/Asset.json", fuzz::AsText(data, size));
  auto world = fuzz::MakeWorld();
  try {
    world->assets().Load("Fuzz/Asset");
  } catch (const engine::ContentError&) {
  }
  return 0;
}
