#include "app/session/Recorder.h"

#include <cstdio>

#include "app/session/Snapshot.h"
#include "engine/world/World.h"

namespace desktop {

namespace {

// Nine significant digits give back the same float when the runner reads them.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool SameScreen(const engine::ScreenState& a, const engine::ScreenState& b) {
  return a.width == b.width && a.height == b.height && a.safeArea.x == b.safeArea.x &&
         a.safeArea.y == b.safeArea.y && a.safeArea.width == b.safeArea.width &&
         a.safeArea.height == b.safeArea.height;
}

std::string ScreenLine(const engine::ScreenState& s) {
  return "screen " + std::to_string(s.width) + " " + std::to_string(s.height) + " " + Number(s.safeArea.x) +
         " " + Number(s.safeArea.y) + " " + Number(s.safeArea.width) + " " + Number(s.safeArea.height);
}

}  // namespace

Recorder::Recorder(Limits limits) : limits_(limits) {
  text_.reserve(1 << 16);
}

void Recorder::Begin(const engine::ScreenState& screen, std::uint64_t seed,
                     const std::map<std::string, std::int32_t>& stored) {
  text_ = "# a sitting recorded by hand: replay it with mergemarch-headless --memory --script FILE\n";
  screen_ = screen;
  Write(ScreenLine(screen));
  Write("seed " + std::to_string(seed));
  for (const auto& [key, value] : stored) Write("pref " + Quoted(key) + " " + std::to_string(value));
  Write("boot");
}

void Recorder::Write(const std::string& line) {
  if (full_) return;
  text_ += line;
  text_ += '\n';
}

void Recorder::FlushIdle() {
  if (idle_ > 0) Write("frames " + std::to_string(idle_));
  idle_ = 0;
}

void Recorder::Click(engine::Vec2 at) {
  FlushIdle();
  Write("click at " + Number(at.x) + " " + Number(at.y));
}

void Recorder::ClickNamed(const std::string& name) {
  FlushIdle();
  Write("click " + Quoted(name));
}

void Recorder::Step(const engine::World& world, engine::Vec2 pointer, bool down) {
  if (full_) return;
  if (steps_ >= limits_.steps || text_.size() >= limits_.bytes) {
    FlushIdle();
    Write("# the recording ends here: it keeps the first " + std::to_string(limits_.steps) +
          " steps of a sitting, in at most " + std::to_string(limits_.bytes) + " bytes");
    full_ = true;
    return;
  }
  ++steps_;
  if (!SameScreen(world.screen(), screen_)) {
    FlushIdle();
    screen_ = world.screen();
    Write(ScreenLine(screen_));
  }
  if (pointer.x == at_.x && pointer.y == at_.y && down == down_) {
    ++idle_;
    return;
  }
  FlushIdle();
  // Either runs one step with the pointer there, as the front end's step did.
  Write(std::string(down ? "press " : "release ") + Number(pointer.x) + " " + Number(pointer.y));
  at_ = pointer;
  down_ = down;
}

void Recorder::AfterStep(const engine::World& world, const std::string& scene) {
  if (full_ || limits_.digestEvery <= 0) return;
  const auto step = static_cast<long long>(world.frameCount());
  if (step % limits_.digestEvery != 0) return;
  FlushIdle();
  Write("digest " + std::to_string(step) + " " + headless::DigestText(headless::StateDigest(scene)));
}

std::string Recorder::Pending() const {
  return idle_ > 0 && !full_ ? "frames " + std::to_string(idle_) + "\n" : std::string();
}

std::string Recorder::Script() const {
  return text_ + Pending();
}

}  // namespace desktop
