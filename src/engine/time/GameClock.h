#pragma once
// The game clock of a run: frame count, game time (scaled) and real time (unscaled), and the
// fixed physics steps. A time scale of 0 stops game time and with it every step, wait and tween.

#include <cstdint>

namespace engine {

class GameClock {
 public:
  // Sums of frame durations carry rounding error; a wait of 0.55 s at 60 frames a second is due
  // on frame 33 even if the sum reads a hair under 0.55.
  static constexpr double kTimeEpsilon = 1e-9;
  static constexpr double kFixedDeltaTime = 0.02;

  // Counts a new frame of `unscaledDelta` real seconds, scaled by the time scale.
  void BeginFrame(double unscaledDelta);
  // How many fixed steps this frame's game time makes due; they are taken off the remainder, so a
  // frame with none leaves its time for the next.
  int TakeFixedSteps();
  // While fixed steps run, deltaTime reads the fixed step.
  void SetInFixedStep(bool inStep) { inFixedStep_ = inStep; }

  // Whether game time has reached `t`, within the rounding of the frame sums.
  bool Reached(double t) const { return time_ + kTimeEpsilon >= t; }

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double fixedDeltaTime() const { return kFixedDeltaTime; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  std::uint64_t frameCount() const { return frame_; }

 private:
  double time_ = 0;
  double unscaledTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedAccumulator_ = 0;
  double timeScale_ = 1;
  bool inFixedStep_ = false;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
