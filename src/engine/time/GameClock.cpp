/*
 * Advances scaled and real time each frame and turns accumulated scaled time into whole fixed
 * steps.
 */
#include "engine/time/GameClock.h"

namespace engine {

void GameClock::BeginFrame(double unscaledDelta) {
  ++frame_;
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
}

int GameClock::TakeFixedSteps() {
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  // The epsilon can admit a step a hair early, which leaves a tiny negative remainder.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  return steps;
}

}  // namespace engine
