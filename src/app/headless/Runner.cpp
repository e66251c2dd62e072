/*
 * Runs a script of commands against a game world without a window. RunScript parses the whole
 * text, opens the preferences, then passes the commands to Execute in order until one returns
 * something other than kOk or throws. Boot creates the world that stepping and clicking use
 * directly, so it has to come before them. The preferences belong to the runner, so they carry
 * over from one boot to the next.
 */
#include "app/headless/Runner.h"

#include <cmath>
#include <filesystem>

#include "app/headless/Snapshot.h"
#include "framework/FrameworkTypes.h"
#include "game/GameTypes.h"
#include "game/presentation/SpriteButton.h"
#include "platform/AssetStore.h"
#include "platform/Prefs.h"
#include "platform/SqlitePrefs.h"
#include "platform/World.h"
#include "platform/ui/Button.h"

namespace headless {

using Json = nlohmann::ordered_json;

Runner::Runner(RunOptions options, std::ostream& trace) : options_(std::move(options)), trace_(trace) {}

Runner::~Runner() {
  // The world holds a raw pointer to the preferences, so it has to go first.
  world_.reset();
  prefs_.reset();
}

int Runner::RunScript(const std::string& scriptText, std::ostream& diagnostics) {
  std::vector<Command> commands;
  try {
    // Parsing comes before the preferences are opened, so a script with an error leaves stored
    // data untouched.
    commands = ParseScript(scriptText);
  } catch (const ScriptError& e) {
    diagnostics << "script: " << e.what() << '\n';
    return kBadScript;
  }

  try {
    if (options_.memory) {
      prefs_ = std::make_unique<engine::MemoryPrefs>();
    } else {
      std::string dir = options_.dataDir.empty() ? engine::SqlitePrefs::DefaultDataDir() : options_.dataDir;
      auto warn = [this](std::string_view message) { trace_.Error(message); };
      prefs_ =
          std::make_unique<engine::SqlitePrefs>((std::filesystem::path(dir) / "prefs.db").string(), warn);
    }
  } catch (const std::exception& e) {
    trace_.Error(e.what());
    return kCrashed;
  }

  for (const Command& cmd : commands) {
    int status = kOk;
    // An exception from a command ends the run as a crash, traced with the command's line in the
    // script. Errors thrown inside a click are caught earlier, in Click.
    try {
      status = Execute(cmd);
    } catch (const std::exception& e) {
      trace_.Error(e.what(), cmd.line);
      return kCrashed;
    }
    if (status != kOk) return status;
  }
  return kOk;
}

int Runner::Execute(const Command& cmd) {
  switch (cmd.kind) {
    case CommandKind::Boot:
      Boot(cmd.args.empty() ? "SampleScene" : cmd.args[0]);
      return kOk;
    case CommandKind::Frames:
      StepFrames(cmd.count);
      return kOk;
    // A part of a frame counts as a whole one: 0.51 s at 1/60 is 30.6 frames, so 31 are stepped.
    case CommandKind::Seconds: {
      // Whole frames covering the time; a hair of tolerance so 0.5 s at 1/60 is 30 frames.
      StepFrames(static_cast<long long>(std::ceil(cmd.seconds / options_.dt - 1e-9)));
      return kOk;
    }
    case CommandKind::Pref:
      if (cmd.args[1] == "delete")
        prefs_->DeleteKey(cmd.args[0]);
      else
        prefs_->SetInt(cmd.args[0], static_cast<std::int32_t>(cmd.count));
      return kOk;
    case CommandKind::Content:
      // Only noted here; Boot applies it. The pointer refers to RunScript's own list of commands,
      // so it is valid only until that call returns.
      contentOverrides_.push_back(&cmd);
      return kOk;
    case CommandKind::Click:
      return Click(cmd);
    case CommandKind::Dump:
      trace_.Line("snapshot", TakeSnapshot({scene_, &trace_.progressions()}));
      return kOk;
    case CommandKind::Expect: {
      Json snapshot = TakeSnapshot({scene_, &trace_.progressions()});
      Json scratch;
      const Json* actual = FindPath(snapshot, cmd.args[0], scratch);
      // A quoted value is a string ("310" is a label's text); otherwise JSON, or a bare word.
      Json expected = cmd.quoted[2] ? Json() : Json::parse(cmd.args[2], nullptr, false);
      // With exceptions off, text that is not JSON comes back as discarded and is then taken as a
      // string. So 310 is compared as a number and true as a boolean, while a word such as
      // Gameplay becomes text.
      if (cmd.quoted[2] || expected.is_discarded()) expected = cmd.args[2];
      bool ok = false;
      std::string why;
      // Passing needs the path to exist, Compare to succeed and its result to be true. If Compare
      // gave a reason of its own, that is kept; the general message is only for when there is
      // none.
      if (!actual) {
        why = "\"" + cmd.args[0] + "\" names nothing in the snapshot";
      } else if (Compare(*actual, cmd.args[1], expected, ok, why) && ok) {
        return kOk;
      } else if (why.empty()) {
        why = "expected " + cmd.args[0] + " " + cmd.args[1] + " " + expected.dump() + ", found " +
              actual->dump();
      }
      trace_.Error("expect failed: " + why, cmd.line);
      return kExpectFailed;
    }
  }
  return kOk;
}

// Builds a fresh world and loads the scene into it. On a second boot the new world is constructed
// before the old one is destroyed, since the assignment releases the old one last.
void Runner::Boot(const std::string& scene) {
  Vandrel::Core::RegisterFrameworkTypes();
  RegisterGameTypes();
  engine::WorldServices services;
  services.prefs = prefs_.get();
  services.log = &trace_;
  services.events = &trace_;
  services.contentRoot = options_.assetsDir;
  world_ = std::make_unique<engine::World>(services);
  const float w = static_cast<float>(options_.screenWidth), h = static_cast<float>(options_.screenHeight);
  world_->SetScreen({options_.screenWidth, options_.screenHeight, {0, 0, w, h}});
  // Overrides go in before the scene loads so that loading can use them. The list is not cleared,
  // so each boot applies all those given so far; one given after a boot waits for the next.
  for (const Command* c : contentOverrides_) world_->assets().SetOverride(c->args[0], c->args[1], c->args[2]);
  world_->assets().LoadScene(scene);
  world_->StartNewComponents();
  // Set last, so a load that throws leaves the previous scene's name in place.
  scene_ = scene;
}

// A target that is not found returns the same status as a failed expectation, which ends the
// script.
int Runner::Click(const Command& cmd) {
  const std::string& name = cmd.args[0];
  // What a finger can press: the first active button or tap target of that name.
  engine::Button* button = nullptr;
  SpriteButton* sprite = nullptr;
  // The walk is not stopped early; the first check makes the remaining objects do nothing once a
  // target is found. An object with both components is pressed as a Button.
  world_->ForEachObject([&](engine::GameObject& o) {
    if (button || sprite || o.name != name || !o.activeInHierarchy()) return;
    if (auto* b = o.GetComponent<engine::Button>(); b && b->isActiveAndEnabled())
      button = b;
    else if (auto* s = o.GetComponent<SpriteButton>(); s && s->isActiveAndEnabled())
      sprite = s;
  });
  if (!button && !sprite) {
    trace_.Error("click: no button or tap target named \"" + name + "\" is on screen", cmd.line);
    return kExpectFailed;
  }
  // An error inside the click abandons what the click was doing; the game goes on.
  try {
    if (button)
      button->Click();
    else
      sprite->onClick.Invoke();
  } catch (const std::exception& e) {
    // The error is traced but the status stays kOk, so the script continues with its next command.
    trace_.Error(e.what(), cmd.line);
  }
  return kOk;
}

// Each step advances the world by the same `dt`; a count of zero or less does nothing.
void Runner::StepFrames(long long n) {
  for (long long i = 0; i < n; ++i) world_->Step(options_.dt);
}

}  // namespace headless
