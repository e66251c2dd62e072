#include "app/session/Runner.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "app/session/ClipSynth.h"
#include "app/session/Pressable.h"
#include "app/session/Snapshot.h"
#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/CanvasHit.h"
#include "engine/world/PointerDrag.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameTypes.h"
#include "game/board/BuyState.h"
#include "game/match/FightList.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"
#ifndef MM_NO_SQLITE
#include "engine/prefs/SqlitePrefs.h"
#endif
#include "engine/world/World.h"

namespace headless {

using Json = nlohmann::ordered_json;

Runner::Runner(RunOptions options, std::ostream& trace) : options_(std::move(options)), trace_(trace) {}

Runner::~Runner() {
  world_.reset();
  prefs_.reset();
}

int Runner::RunScript(const std::string& scriptText, std::ostream& diagnostics,
                      const std::filesystem::path& scriptFile) {
  std::vector<Command> commands;
  try {
    // A later script goes on with the game the first one booted.
    commands = ParseScript(scriptText, scriptFile, world_ != nullptr);
  } catch (const ScriptError& e) {
    diagnostics << "script: " << e.what() << '\n';
    return kBadScript;
  }

  // Whatever the script's lines say about content and scenes is checked before anything is stored,
  // so that a bad line further down leaves the stored settings as they were.
  if (!Preflight(commands, diagnostics)) return kBadScript;

  if (!OpenStore()) return kCrashed;

  for (const Command& cmd : commands) {
    int status = kOk;
    try {
      status = Execute(cmd);
    } catch (const std::exception& e) {
      Error(cmd, e.what());
      return kCrashed;
    }
    if (status != kOk) return status;
    // An error while a scene comes up (damaged settings, a missing manager) leaves a game that
    // cannot be played: the run stops there rather than carrying on into an empty board.
    if (startupFailed_) {
      Error(cmd, "the game could not start scene \"" + world_->activeScene() + "\": see the errors above");
      return kCrashed;
    }
  }
  return kOk;
}

bool Runner::Preflight(const std::vector<Command>& commands, std::ostream& diagnostics) {
  engine::ContentPreflight content(options_.assetsDir);
  const std::vector<Command> before = contentOverrides_;
  bool ok = true;
  for (const Command& cmd : commands) {
    try {
      if (cmd.kind == CommandKind::Content) {
        content.Override(cmd.args[0], cmd.args[1], cmd.args[2]);
        contentOverrides_.push_back(cmd);
      } else if (cmd.kind == CommandKind::Boot) {
        content.Scene(cmd.args.empty() ? "Loading" : cmd.args[0]);
      } else if (cmd.kind == CommandKind::Pref && cmd.args[1].rfind("$(", 0) == 0) {
        PrefValue(cmd);
      }
    } catch (const std::exception& e) {
      diagnostics << "script: " << ScriptError(cmd.line, e.what(), cmd.file).what() << '\n';
      ok = false;
      break;
    }
  }
  contentOverrides_ = before;
  return ok;
}

std::int32_t Runner::PrefValue(const Command& cmd) const {
  Json v = Json::parse(ExpandContent(cmd.args[1]), nullptr, false);
  if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
    throw std::runtime_error(cmd.args[1] + " is not a 32-bit integer");
  return v.get<std::int32_t>();
}

void Runner::Error(const Command& cmd, std::string_view message) {
  trace_.Error(message, cmd.line, cmd.file);
}

bool Runner::OpenStore() {
  if (prefs_) return true;
  try {
    auto warn = [this](std::string_view message) { trace_.Error(message); };
    if (options_.memory) {
      prefs_ = std::make_unique<engine::MemoryPrefs>();
    } else if (options_.openStore) {
      prefs_ = options_.openStore(warn);
    } else {
#ifdef MM_NO_SQLITE
      throw std::runtime_error("this build keeps stored settings only in memory: pass --memory");
#else
      std::string dir = options_.dataDir.empty() ? engine::SqlitePrefs::DefaultDataDir() : options_.dataDir;
      prefs_ =
          std::make_unique<engine::SqlitePrefs>((std::filesystem::path(dir) / "prefs.db").string(), warn);
#endif
    }
  } catch (const std::exception& e) {
    trace_.Error(e.what());
    return false;
  }
  return true;
}

int Runner::Execute(const Command& cmd) {
  switch (cmd.kind) {
    case CommandKind::Boot: {
      // Alone, it starts where a player starts: the loading screen, which brings up "SampleScene".
      Boot(cmd.args.empty() ? "Loading" : cmd.args[0]);
      return kOk;
    }
    case CommandKind::Frames:
      StepFrames(cmd.count);
      return kOk;
    case CommandKind::Seconds: {
      // Whole frames covering the time; a hair of tolerance so 0.5 s at 1/60 is 30 frames.
      StepFrames(static_cast<long long>(std::ceil(cmd.seconds / options_.dt - 1e-9)));
      return kOk;
    }
    case CommandKind::Pref:
      if (cmd.args[1] == "delete") {
        prefs_->DeleteKey(cmd.args[0]);
      } else if (cmd.args[1].rfind("$(", 0) == 0) {
        prefs_->SetInt(cmd.args[0], PrefValue(cmd));
      } else {
        prefs_->SetInt(cmd.args[0], static_cast<std::int32_t>(cmd.count));
      }
      return kOk;
    case CommandKind::Content:
      // Kept by value: a boot after the script (the auto-player's) still takes them.
      contentOverrides_.push_back(cmd);
      return kOk;
    case CommandKind::Click:
      return Click(cmd);
    case CommandKind::Press:
      Pointer({cmd.x, cmd.y}, true);
      return kOk;
    case CommandKind::Move:
      Pointer({cmd.x, cmd.y}, true);
      return kOk;
    case CommandKind::Release:
      Pointer({cmd.x, cmd.y}, false);
      return kOk;
    case CommandKind::Tap:
      return TapAt(cmd);
    case CommandKind::ClickAt:
      return ClickAt(cmd);
    case CommandKind::Seed:
      options_.seed = cmd.seed;
      return kOk;
    case CommandKind::Screen: {
      const float w = static_cast<float>(cmd.count), h = static_cast<float>(cmd.target);
      options_.screenWidth = static_cast<int>(cmd.count);
      options_.screenHeight = static_cast<int>(cmd.target);
      safeArea_ = cmd.hasSafe ? engine::ScreenRect{cmd.safe[0], cmd.safe[1], cmd.safe[2], cmd.safe[3]}
                              : engine::ScreenRect{0, 0, w, h};
      if (world_) world_->SetScreen({options_.screenWidth, options_.screenHeight, *safeArea_});
      return kOk;
    }
    case CommandKind::Digest:
      return CheckDigest(cmd);
    case CommandKind::TapArea:
    case CommandKind::DragAreaToArea:
    case CommandKind::DragAreaToRoad:
      return Gesture(cmd);
    case CommandKind::Dump:
      trace_.Line("snapshot", TakeSnapshot({scene_, &trace_.progressions()}));
      return kOk;
    case CommandKind::Expect: {
      std::string why;
      if (Check(cmd, why)) return kOk;
      Error(cmd, "expect failed: " + why);
      return kExpectFailed;
    }
    case CommandKind::Until: {
      // Frames run until the check holds, for at most the given seconds of frame time.
      const auto limit = static_cast<long long>(std::ceil(cmd.seconds / options_.dt - 1e-9));
      std::string why;
      for (long long i = 0; !Check(cmd, why); ++i) {
        if (i >= limit) {
          Error(cmd, "until: not within " + cmd.args[3] + " s: " + why);
          return kExpectFailed;
        }
        Frame();
        if (startupFailed_) return kOk;
      }
      return kOk;
    }
  }
  return kOk;
}

// `$(FILE#POINTER)` stands for a value of a content file, so a script can check prices and the
// like without repeating them. Strings stand for their text; other values for their JSON.
std::string Runner::ExpandContent(const std::string& text) const {
  std::string out;
  std::size_t at = 0;
  while (true) {
    std::size_t start = text.find("$(", at);
    if (start == std::string::npos) break;
    std::size_t end = text.find(')', start);
    if (end == std::string::npos) throw std::runtime_error("an unclosed $( in \"" + text + "\"");
    out.append(text, at, start - at);
    const std::string ref = text.substr(start + 2, end - start - 2);
    const std::size_t hash = ref.find('#');
    if (hash == std::string::npos) throw std::runtime_error("$(" + ref + ") needs FILE#POINTER");
    const std::string file = ref.substr(0, hash), pointer = ref.substr(hash + 1);
    if (file.find("..") != std::string::npos || (!file.empty() && file[0] == '/'))
      throw std::runtime_error("$(" + ref + ") must name a file inside the content");
    std::ifstream in(std::filesystem::path(options_.assetsDir) / file);
    if (!in) throw std::runtime_error("$(" + ref + "): no content file " + file);
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("$(" + ref + "): " + file + " is not JSON");
    for (const Command& c : contentOverrides_)
      if (c.args[0] == file) doc[Json::json_pointer(c.args[1])] = Json::parse(c.args[2]);
    const Json::json_pointer p(pointer);
    if (!doc.contains(p)) throw std::runtime_error("$(" + ref + "): " + file + " has nothing at " + pointer);
    const Json& v = doc[p];
    out += v.is_string() ? v.get<std::string>() : v.dump();
    at = end + 1;
  }
  out.append(text, at, std::string::npos);
  return Sum(out);
}

// "1000-20" reads as 980, so a script can say what a price leaves of a balance.
std::string Runner::Sum(const std::string& text) {
  if (text.size() < 3 || text.find_first_not_of("0123456789+-") != std::string::npos) return text;
  if (text.find_first_of("+-", 1) == std::string::npos) return text;
  long long total = 0, term = 0;
  int sign = 1;
  bool digits = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '+';
    if (c >= '0' && c <= '9') {
      term = term * 10 + (c - '0');
      digits = true;
      if (term > INT32_MAX) return text;
    } else if (i == 0) {
      sign = c == '-' ? -1 : 1;
    } else {
      if (!digits) return text;
      total += sign * term;
      term = 0;
      digits = false;
      sign = c == '-' ? -1 : 1;
    }
  }
  return std::to_string(total);
}

void Runner::Boot(const std::string& scene) {
  // Each run is a new game, also when one process plays several: the state machine's shared states
  // are made afresh by this run's game brain.
  Vandrel::Core::States::ResetSharedStates();
  Vandrel::Core::RegisterFrameworkTypes();
  RegisterGameTypes();
  engine::WorldServices services;
  services.prefs = prefs_.get();
  services.log = options_.log ? options_.log : static_cast<engine::LogSink*>(&trace_);
  services.events = options_.events ? options_.events : static_cast<engine::EventSink*>(&trace_);
  services.contentRoot = options_.assetsDir;
  services.seed = options_.seed;
  world_ = std::make_unique<engine::World>(services);
  const float w = static_cast<float>(options_.screenWidth), h = static_cast<float>(options_.screenHeight);
  world_->SetScreen(
      {options_.screenWidth, options_.screenHeight, safeArea_.value_or(engine::ScreenRect{0, 0, w, h})});
  for (const Command& c : contentOverrides_) world_->assets().SetOverride(c.args[0], c.args[1], c.args[2]);
  const std::size_t errorsBefore = trace_.errorCount();
  // What the scene's creation stores (a stored level index mended, say) is one step too.
  Operation([&] {
    world_->LoadScene(scene);
    world_->StartNewComponents();
  });
  scene_ = scene;
  CheckClips();
  if (trace_.errorCount() > errorsBefore) startupFailed_ = true;
}

// The recipe of every clip the scene's sound sources name is read as a front end will read it, so
// that a bad one is a content error as the scene comes up rather than a silence at its first play.
void Runner::CheckClips() {
  std::set<std::string> clips;
  world_->ForEachObject([&](engine::GameObject& o) {
    if (auto* source = o.GetComponent<engine::AudioSource>(); source && !source->clip.empty())
      clips.insert(source->clip);
  });
  for (const std::string& clip : clips) {
    try {
      sound::Recipe recipe;
      sound::LoadRecipe(world_->assets(), clip, recipe);
    } catch (const std::exception& e) {
      trace_.Error(e.what());
    }
  }
}

int Runner::Click(const Command& cmd) {
  const Pressable target = world_ ? FindPressable(*world_, cmd.args[0]) : Pressable{};
  if (!target) {
    Error(cmd, "click: no button or tap target named \"" + cmd.args[0] + "\" is on screen");
    return kExpectFailed;
  }
  Press(target, [&](std::string_view what) { Error(cmd, what); });
  return kOk;
}

// A recorded press on a canvas button: the button the router's hit test finds there, clicked
// between frames as a finger's press clicks it.
int Runner::ClickAt(const Command& cmd) {
  engine::Button* button = world_ ? engine::CanvasButtonAt(world_->registry(), {cmd.x, cmd.y}) : nullptr;
  if (!button) {
    Error(cmd, "click at: no button is on screen at " + cmd.args[1] + " " + cmd.args[2]);
    return kExpectFailed;
  }
  Press(Pressable{button, nullptr}, [&](std::string_view what) { Error(cmd, what); });
  return kOk;
}

// A recording's digest: the replay has drifted from the sitting when its state differs here.
int Runner::CheckDigest(const Command& cmd) {
  const auto step = static_cast<long long>(world_->frameCount());
  if (step != cmd.count) {
    Error(cmd, "digest: the recording checked its state at step " + std::to_string(cmd.count) +
                   ", but the replay is at step " + std::to_string(step));
    return kExpectFailed;
  }
  const std::uint64_t found = StateDigest(scene_);
  if (found == cmd.digest) return kOk;
  Error(cmd, "the replay drifted from the recording by step " + std::to_string(step) +
                 ": its state digest is " + DigestText(found) + ", the recording's " + cmd.args[1]);
  return kExpectFailed;
}

bool Runner::ClickButton(const std::string& name) {
  const Pressable target = world_ ? FindPressable(*world_, name) : Pressable{};
  if (!target) return false;
  Press(target, [&](std::string_view what) { trace_.Error(what); });
  return true;
}

// An error inside the click abandons what the click was doing; the game goes on.
template <class Report>
void Runner::Press(const Pressable& target, Report&& report) {
  // A click is one operation of the player's, stored in one step, as a frame is.
  Operation([&] {
    try {
      target.Press();
    } catch (const std::exception& e) {
      report(e.what());
    }
  });
}

// The writes of `fn` reach the store in one step when it returns, and are durable then.
template <class Fn>
void Runner::Operation(Fn&& fn) {
  engine::PrefsStore& store = world_->prefs();
  engine::PrefsBatch batch(store);
  try {
    fn();
  } catch (...) {
    TracePrefs(store);
    throw;
  }
  TracePrefs(store);
}

// Whether the snapshot value at the command's path compares as asked; `why` says what was found.
bool Runner::Check(const Command& cmd, std::string& why) const {
  Json snapshot = TakeSnapshot({scene_, &trace_.progressions()});
  Json scratch;
  const Json* actual = FindPath(snapshot, cmd.args[0], scratch);
  // A stored setting that is absent reads as null.
  static const Json kNull;
  if (!actual && cmd.args[0].rfind("prefs.", 0) == 0 && cmd.args[0].find('.', 6) == std::string::npos)
    actual = &kNull;
  // A quoted value is a string ("310" is a label's text); otherwise JSON, or a bare word.
  const std::string value = ExpandContent(cmd.args[2]);
  Json expected = cmd.quoted[2] ? Json() : Json::parse(value, nullptr, false);
  if (cmd.quoted[2] || expected.is_discarded()) expected = value;
  if (!actual) {
    why = "\"" + cmd.args[0] + "\" names nothing in the snapshot";
    return false;
  }
  bool ok = false;
  why.clear();
  if (Compare(*actual, cmd.args[1], expected, ok, why) && ok) return true;
  if (why.empty())
    why = "expected " + cmd.args[0] + " " + cmd.args[1] + " " + expected.dump() + ", found " + actual->dump();
  return false;
}

// One frame with the pointer at `at`, down or up.
void Runner::Pointer(engine::Vec2 at, bool down) {
  world_->SetPointer(at, down);
  Frame();
}

namespace {
bool FitsIndex(long long i) {
  return i >= 0 && i <= INT32_MAX;
}
engine::GameObject* BuyArea(long long i) {
  BuyState* board = BuyState::Instance();
  return board && FitsIndex(i) ? board->Area(static_cast<std::int32_t>(i)) : nullptr;
}
engine::GameObject* RoadSlot(long long r) {
  FightList* fights = FightList::Instance();
  Roads* road = fights && FitsIndex(r) ? fights->Road(static_cast<std::int32_t>(r)) : nullptr;
  return road ? road->road.Get() : nullptr;
}
}  // namespace

// Gestures on the board, aimed at the screen points of the objects they name.
int Runner::Gesture(const Command& cmd) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    Error(cmd, "there is no main camera to aim at the board");
    return kExpectFailed;
  }
  auto screenOf = [&](engine::GameObject& o) {
    engine::Vec3 p = camera->WorldToScreenPoint(o.transform.position());
    return engine::Vec2{p.x, p.y};
  };
  engine::GameObject* area = BuyArea(cmd.count);
  if (!area) {
    Error(cmd, "there is no buy area " + std::to_string(cmd.count));
    return kExpectFailed;
  }
  if (cmd.kind == CommandKind::TapArea) {
    engine::Vec2 at = screenOf(*area);
    Pointer(at, true);
    Pointer(at, false);
    return kOk;
  }
  auto* slot = area->GetComponent<MergeState>();
  Zorbits* piece = slot ? slot->zorbits.Get() : nullptr;
  if (!piece) {
    Error(cmd, "buy area " + std::to_string(cmd.count) + " holds no piece to drag");
    return kExpectFailed;
  }
  engine::GameObject* target =
      cmd.kind == CommandKind::DragAreaToArea ? BuyArea(cmd.target) : RoadSlot(cmd.target);
  if (!target) {
    Error(cmd, std::string("there is no ") +
                   (cmd.kind == CommandKind::DragAreaToArea ? "buy area " : "road ") +
                   std::to_string(cmd.target));
    return kExpectFailed;
  }
  const engine::Vec2 from = screenOf(piece->gameObject());
  const engine::Vec2 to = screenOf(*target);
  Drag(from, to);
  return kOk;
}

// A tap on a canvas button presses the button, as a finger does, and the world sees the pointer up
// in the tap's two frames; anywhere else the world sees the press and the release.
int Runner::TapAt(const Command& cmd) {
  const engine::Vec2 at{cmd.x, cmd.y};
  if (engine::Button* button = engine::CanvasButtonAt(world_->registry(), at)) {
    Press(Pressable{button, nullptr}, [&](std::string_view what) { Error(cmd, what); });
    Pointer(at, false);
    Pointer(at, false);
    return kOk;
  }
  Tap(at);
  return kOk;
}

void Runner::Tap(engine::Vec2 at) {
  Pointer(at, true);
  Pointer(at, false);
}

void Runner::Drag(engine::Vec2 from, engine::Vec2 to) {
  engine::DragPointer(from, to, /*moves=*/8, [this](engine::Vec2 at, bool down) { Pointer(at, down); });
}

void Runner::StepFrames(long long n) {
  for (long long i = 0; i < n; ++i) Frame();
}

// The writes of one frame reach the store in one step: the frame that wins a level pays every
// surviving unit in it.
// An error in the frame that brought up a new scene marks the start-up failed.
void Runner::Frame() {
  const std::string scene = world_->activeScene();
  const std::size_t errorsBefore = trace_.errorCount();
  Operation([this] { world_->Step(options_.dt); });
  if (world_->activeScene() == scene) return;
  CheckClips();
  if (trace_.errorCount() > errorsBefore) startupFailed_ = true;
}

// Before the batch ends, so that the file never holds a state the trace has not shown: a process
// killed at any moment leaves the last state traced, or the one before it.
void Runner::TracePrefs(const engine::PrefsStore& store) {
  if (!options_.tracePrefs) return;
  std::map<std::string, std::int32_t> now = store.All();
  if (tracedPrefs_ && *tracedPrefs_ == now) return;
  Json values = Json::object();
  for (const auto& [key, value] : now) values[key] = value;
  trace_.Line("prefs", {{"values", values}});
  trace_.Flush();
  tracedPrefs_ = std::move(now);
}

}  // namespace headless
