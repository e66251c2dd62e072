// The game on any stored settings: the input is lines of "KEY VALUE" (a value wraps to 32 bits, as
// any 32 bits may be stored), and the game starts on them and is played a little: the main menu, a
// level started, the upgrade mode in and out, a few frames of play. Every stored value is either
// used or clamped with a log line; nothing may crash, hang or overflow.
//
// The content is loaded once a process, by a first run on no stored settings, and the scene is
// read once and kept as templates: each input then builds the scene anew by copying them
// (World::InstantiateAll) on the same world started over (World::StartOver), so that a run costs
// the game's start-up and its frames, not the reading of the content, and begins where a new world
// would (tests/app/headless/StartOverTest.cpp shows both).

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/session/Pressable.h"
#include "engine/content/AssetStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Frames of play after the upgrade mode, so that every frame callback runs on what the stored
// values made. Each reader of a stored value runs at the start-up or in the clicks: a sitting with
// 60 frames here reaches no function that one with 5 does not (the first enemies come out later,
// and no stored value steers them beyond picking the level they belong to).
constexpr int kPlayFrames = 10;

// Made after the content's copy, so gone before it.
struct Harness {
  engine::MemoryPrefs prefs;
  fuzz::QuietLog log;
  std::unique_ptr<engine::World> world;
  std::vector<engine::GameObject*> scene;  // templates, the world's own
};

Harness& The() {
  static Harness h;
  return h;
}

void ClearPrefs(engine::MemoryPrefs& prefs) {
  for (const auto& [key, value] : prefs.All()) prefs.DeleteKey(key);
}

void StorePrefs(engine::MemoryPrefs& prefs, std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t space = line.rfind(' ');
    if (space == std::string_view::npos) continue;
    long long value = 0;
    std::string_view number = line.substr(space + 1);
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc()) continue;
    prefs.SetInt(line.substr(0, space), static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }
}

void Frames(engine::World& world, int n) {
  for (int i = 0; i < n; ++i) world.Step(kFrame);
}

// What a finger presses, as the runner's click does: the first active button or tap target of that
// name. An error inside the click abandons it; the game goes on.
void Click(engine::World& world, const char* name) {
  try {
    headless::FindPressable(world, name).Press();
  } catch (const std::exception&) {
  }
}

// One sitting on the stored settings in the store; the world is started over after it, so that a
// run leaves nothing behind for the next.
void Play(Harness& h) {
  engine::World& world = *h.world;
  fuzz::PrepareGameTypes();
  world.InstantiateAll(h.scene);
  world.StartNewComponents();
  Frames(world, 2);
  for (const char* button : {"Start Button", "Upgrade Button", "Done Button"}) {
    Click(world, button);
    Frames(world, 2);
  }
  Frames(world, kPlayFrames);
  world.StartOver();
  ClearPrefs(h.prefs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ContentRoot();
  Harness& h = The();
  fuzz::PrepareGameTypes();
  engine::WorldServices services;
  services.prefs = &h.prefs;
  services.log = &h.log;
  services.contentRoot = fuzz::ContentRoot().string();
  h.world = std::make_unique<engine::World>(services);
  h.world->SetScreen({1080, 2340, {0, 0, 1080, 2340}});
  h.scene = h.world->assets().BuildSceneTemplates(*h.world->assets().ReadScene("SampleScene"));
  // Loads every asset and template a sitting reaches.
  Play(h);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness& h = The();
  StorePrefs(h.prefs, fuzz::AsText(data, size));
  Play(h);
  return 0;
}
