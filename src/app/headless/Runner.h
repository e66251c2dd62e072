#pragma once
// Runs the game without a display, from a script, writing a trace. The same script, seed and
// frame duration give the same trace, byte for byte.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/ExitStatus.h"
#include "app/headless/Script.h"
#include "app/headless/Trace.h"
#include "platform/Math.h"

namespace engine {
class World;
class PrefsStore;
}  // namespace engine

namespace headless {

struct RunOptions {
  std::string assetsDir;  // content root
  std::string dataDir;    // stored settings folder; empty: the player's data folder
  bool memory = false;    // keep stored settings in memory only
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // frame duration
  int screenWidth = 1080;
  int screenHeight = 2340;
  // A front end with a window sends the world's debug log and events here instead of the trace.
  engine::LogSink* log = nullptr;
  engine::EventSink* events = nullptr;
};

class Runner {
 public:
  Runner(RunOptions options, std::ostream& trace);
  ~Runner();

  // Parses the whole script first: a malformed line runs nothing. `scriptFile` is where the text
  // was read from, for its includes; empty for standard input (see ParseScript).
  int RunScript(const std::string& scriptText, std::ostream& diagnostics,
                const std::filesystem::path& scriptFile = {});
  // The world the script booted, for a front end that draws it or plays on; none before a boot.
  engine::World* world() const { return world_.get(); }

 private:
  int Execute(const Command& cmd);
  // An error in the trace at the command's line of its script.
  void Error(const Command& cmd, std::string_view message);
  void Boot(const std::string& scene);
  void StepFrames(long long n);
  int Click(const Command& cmd);
  int Gesture(const Command& cmd);
  bool Check(const Command& cmd, std::string& why) const;
  std::string ExpandContent(const std::string& text) const;
  static std::string Sum(const std::string& text);
  void Pointer(engine::Vec2 at, bool down);

  RunOptions options_;
  Trace trace_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::World> world_;
  std::vector<const Command*> contentOverrides_;
  std::string scene_;
};

}  // namespace headless
