/*
 * Answers both questions from the framework's singletons at each call and keeps no state; without
 * a game brain or a pause state, the game counts as not paused.
 */
#include "game/match/MatchPhase.h"

#include "framework/core/GameBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/PauseState.h"

namespace MatchPhase {

bool LevelStarted() {
  auto* levels = Vandrel::Core::Level::LevelBrain::Instance();
  return !levels || levels->isLevelStarted;
}

bool Paused() {
  auto* brain = Vandrel::Core::GameBrain::Instance();
  auto* pause = Vandrel::Core::States::PauseState::Instance.get();
  return brain && pause && brain->stateBrain()._currentState == pause;
}

}  // namespace MatchPhase
