/*
 * Answers from the level and game managers as they stand at the call and stores nothing. Paused
 * and Playing compare the current state by address with the shared state object, so both are false
 * when the GameBrain or that state is absent.
 */
#include "game/match/MatchPhase.h"

#include "framework/core/GameBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/GamePlayState.h"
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

bool Playing() {
  auto* brain = Vandrel::Core::GameBrain::Instance();
  auto* gameplay = Vandrel::Core::States::GamePlayState::Instance.get();
  return brain && gameplay && brain->stateBrain()._currentState == gameplay;
}

}  // namespace MatchPhase
