#pragma once
// What the fuzz targets share: a private copy of the content to write inputs into, the game's
// types registered once, a log that keeps nothing, and a world made and dropped per input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace fuzz {

// A copy of the built-in content in a temporary folder of this process, made on first use and
// removed at exit; inputs are written into it as content files.
const std::filesystem::path& ContentRoot();

// Writes `bytes` as the content file `name` ("Scenes/Fuzz.json") under ContentRoot().
void WriteContent(const std::string& name, std::string_view bytes);

// The framework's and the game's classes, registered once, and the state machine's shared states
// made afresh, as a boot does.
void PrepareGameTypes();

class QuietLog final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

// A world on ContentRoot() with its settings in memory and a log that keeps nothing.
std::unique_ptr<engine::World> MakeWorld(engine::PrefsStore* prefs = nullptr);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
