#pragma once
// Runs the game without a display, from a script, writing a trace. The same script, seed and
// frame duration give the same trace, byte for byte.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/ExitStatus.h"
#include "app/session/Script.h"
#include "app/session/Trace.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {
class World;
class PrefsStore;
}  // namespace engine

namespace headless {

struct Pressable;

struct RunOptions {
  std::string assetsDir;  // content root
  std::string dataDir;    // stored settings folder; empty: the player's data folder
  bool memory = false;    // keep stored settings in memory only
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // frame duration
  int screenWidth = 1080;
  int screenHeight = 2340;
  // A "prefs" line in the trace with every stored setting whenever a frame or a click has changed
  // them, written (and flushed) before they are stored.
  bool tracePrefs = false;
  // A front end with a window sends the world's debug log and events here instead of the trace.
  engine::LogSink* log = nullptr;
  engine::EventSink* events = nullptr;
  // A front end that keeps the stored settings its own way (the browser's storage) opens them
  // here, unless `memory`; problems it meets go to `warn`.
  std::function<std::unique_ptr<engine::PrefsStore>(std::function<void(std::string_view)> warn)> openStore;
};

class Runner {
 public:
  Runner(RunOptions options, std::ostream& trace);
  ~Runner();

  // Parses the whole script first: a malformed line runs nothing. `scriptFile` is where the text
  // was read from, for its includes; empty for standard input (see ParseScript). A script run
  // after one that booted goes on with that game.
  int RunScript(const std::string& scriptText, std::ostream& diagnostics,
                const std::filesystem::path& scriptFile = {});
  // The world the script booted, for a front end that draws it or plays on; none before a boot.
  engine::World* world() const { return world_.get(); }

  // A player's hands, for a program that plays on after (or without) a script. Each runs the
  // frames its gesture takes, one pointer report a frame, as the script's commands do.
  void BootGame(const std::string& scene = "Loading") { Boot(scene); }
  void Tap(engine::Vec2 at);
  void Drag(engine::Vec2 from, engine::Vec2 to);
  // Clicks the first button or tap target of that name on screen; false when there is none. An
  // error inside the click goes to the trace.
  bool ClickButton(const std::string& name);
  void RunFrames(long long n) { StepFrames(n); }
  double frameSeconds() const { return options_.dt; }
  Trace& trace() { return trace_; }
  // The scene the script booted; empty before a boot.
  const std::string& sceneName() const { return scene_; }
  // Opens the stored settings the options name, unless open; false, with an error in the trace,
  // when they cannot be opened. Running a script opens them too.
  bool OpenStore();
  // The stored settings, once open; none before.
  engine::PrefsStore* prefs() const { return prefs_.get(); }
  // Whether a scene came up with errors, so that the game cannot be played (see RunScript).
  bool startupFailed() const { return startupFailed_; }

 private:
  // False, with the line on `diagnostics`, when a content change, a boot's scene or a stored value
  // drawn from content is wrong; nothing has run or been stored then.
  bool Preflight(const std::vector<Command>& commands, std::ostream& diagnostics);
  std::int32_t PrefValue(const Command& cmd) const;
  int Execute(const Command& cmd);
  // An error in the trace at the command's line of its script.
  void Error(const Command& cmd, std::string_view message);
  void Boot(const std::string& scene);
  void CheckClips();
  void StepFrames(long long n);
  // One frame, its writes stored in one step; an error in the frame that brought up a new scene
  // marks the start-up failed.
  void Frame();
  template <class Fn>
  void Operation(Fn&& fn);
  void TracePrefs(const engine::PrefsStore& store);
  int Click(const Command& cmd);
  int TapAt(const Command& cmd);
  int ClickAt(const Command& cmd);
  int CheckDigest(const Command& cmd);
  int Gesture(const Command& cmd);
  bool Check(const Command& cmd, std::string& why) const;
  std::string ExpandContent(const std::string& text) const;
  static std::string Sum(const std::string& text);
  void Pointer(engine::Vec2 at, bool down);
  template <class Report>
  void Press(const Pressable& target, Report&& report);

  RunOptions options_;
  Trace trace_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  std::unique_ptr<engine::World> world_;
  std::vector<Command> contentOverrides_;
  std::optional<std::map<std::string, std::int32_t>> tracedPrefs_;
  std::string scene_;
  std::optional<engine::ScreenRect> safeArea_;  // a script's `screen` with its safe area
  bool startupFailed_ = false;                  // a scene came up with errors (counted in the trace only)
};

}  // namespace headless
