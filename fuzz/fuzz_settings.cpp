// The game on any stored settings: the input is lines of "KEY VALUE" (a value wraps to 32 bits, as
// any 32 bits may be stored), and the game boots on them and is played a little: the main menu, a
// level started, the upgrade mode in and out, a second of play. Every stored value is either used
// or clamped with a log line; nothing may crash, hang or overflow.

#include <charconv>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/headless/Runner.h"
#include "platform/Prefs.h"

namespace {

std::unique_ptr<engine::MemoryPrefs> ReadPrefs(std::string_view text) {
  auto prefs = std::make_unique<engine::MemoryPrefs>();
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
    prefs->SetInt(line.substr(0, space), static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }
  return prefs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ContentRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  headless::RunOptions options;
  options.assetsDir = fuzz::ContentRoot().string();
  const std::string_view text = fuzz::AsText(data, size);
  options.openStore = [text](auto) -> std::unique_ptr<engine::PrefsStore> { return ReadPrefs(text); };
  std::ostringstream trace;
  headless::Runner runner(options, trace);
  if (!runner.OpenStore()) return 0;
  runner.BootGame("SampleScene");
  runner.RunFrames(2);
  for (const char* button : {"Start Button", "Upgrade Button", "Done Button"}) {
    runner.ClickButton(button);
    runner.RunFrames(2);
  }
  runner.RunFrames(60);
  return 0;
}
