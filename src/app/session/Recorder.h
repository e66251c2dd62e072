#pragma once
// A sitting played by hand, written down as a runner script that replays it exactly: the screen,
// the seed and every stored setting before the boot, then what the world was told at each step
// (a canvas button pressed as `click at`, the pointer as `press`/`release` when it changed, the
// steps between as `frames N`), and every few seconds the state's digest, which the replay checks.
// The pointer is written as the world receives it, in the world's screen pixels after the screen
// fit, with the screen it was on.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {
class World;
}

namespace desktop {

class Recorder {
 public:
  struct Limits {
    long long steps = 30LL * 60 * 60;  // thirty minutes of play
    std::size_t bytes = 3u << 20;      // under the runner's bound on a script
    long long digestEvery = 3 * 60;    // steps: every three seconds
  };

  Recorder() : Recorder(Limits{}) {}
  explicit Recorder(Limits limits);

  // Before the boot: what the sitting starts from.
  void Begin(const engine::ScreenState& screen, std::uint64_t seed,
             const std::map<std::string, std::int32_t>& stored);
  // A canvas button pressed at this world screen point, before the next step.
  void Click(engine::Vec2 at);
  // A press that the page or window made on the player's behalf (a hidden tab's pause).
  void ClickNamed(const std::string& name);
  // The step about to run: the world's screen and what the pointer router told the world.
  void Step(const engine::World& world, engine::Vec2 pointer, bool down);
  // After the step: its digest, when one is due. `scene` is the scene the sitting booted.
  void AfterStep(const engine::World& world, const std::string& scene);

  // The script so far, whole.
  std::string Script() const;
  // What is written so far, which only grows (a file can take each new part as it comes), and the
  // steps of no news at its end, not yet written.
  const std::string& written() const { return text_; }
  std::string Pending() const;
  long long steps() const { return steps_; }
  // The sitting outgrew the limits: nothing more is written, and the script says so.
  bool full() const { return full_; }

 private:
  void FlushIdle();
  void Write(const std::string& line);

  Limits limits_;
  std::string text_;
  engine::ScreenState screen_{};
  engine::Vec2 at_{};
  bool down_ = false;
  long long idle_ = 0;
  long long steps_ = 0;
  bool full_ = false;
};

}  // namespace desktop
