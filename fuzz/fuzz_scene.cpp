// The scene and template loader on any file: a scene is loaded, started and run for a few frames;
// a template is loaded, copied into the world and run the same. Bad content is a ContentError;
// whatever a creation or frame callback throws is logged by the world and the frame goes on.

#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/AssetStore.h"
#include "platform/ContentError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ContentRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::AsText(data, size);
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  const bool isTemplate = doc.is_object() && doc.contains("type") && doc["type"] == "Template";
  fuzz::PrepareGameTypes();
  fuzz::WriteContent(isTemplate ? "Prefabs/Fuzz.json" : "Scenes/Fuzz.json", text);
  auto world = fuzz::MakeWorld();
  try {
    if (isTemplate) {
      if (engine::GameObject* original = world->assets().LoadTemplate("Prefabs/Fuzz"))
        world->Instantiate(*original);
    } else {
      world->LoadScene("Fuzz");
    }
    world->StartNewComponents();
    for (int i = 0; i < 3; ++i) world->Step(1.0 / 60.0);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
