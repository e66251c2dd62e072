/*
 * Owns one state of each class and forwards the frame, fixed and late ticks to the current one.
 * SetState leaves the old state at once, but the new one is entered only by its first Execute, so
 * a fixed or late tick that comes earlier reaches a state not yet entered.
 */
#include "framework/core/states/StateBrain.h"

#include "framework/core/states/CutSceneState.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/core/states/LevelFailedState.h"
#include "framework/core/states/LevelSuccessState.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/core/states/PauseState.h"

namespace Vandrel::Core::States {

StateBrain::StateBrain() {
  _states.push_back(MainMenuState::Create());
  _states.push_back(GamePlayState::Create());
  _states.push_back(PauseState::Create());
  _states.push_back(CutSceneState::Create());
  _states.push_back(LevelSuccessState::Create());
  _states.push_back(LevelFailedState::Create());
}

// Null is accepted and leaves no current state, so the ticks do nothing until the next switch.
// Passing the current state exits it and has it enter again.
void StateBrain::SetState(State* newState) {
  if (_currentState) _currentState->Exit();
  // Read after Exit: a subscriber of the exit may itself have switched.
  _previousState = _currentState;
  _currentState = newState;
  OnStateChanged.Raise();
}

void StateBrain::UpdateState() {
  if (_currentState) _currentState->Execute();
}

void StateBrain::FixedUpdateState() {
  if (_currentState) _currentState->FixedExecute();
}

void StateBrain::LateUpdateState() {
  if (_currentState) _currentState->LateExecute();
}

void StateBrain::ExitState() {
  if (_currentState) _currentState->Exit();
}

void ResetSharedStates() {
  MainMenuState::Instance.reset();
  GamePlayState::Instance.reset();
  PauseState::Instance.reset();
  CutSceneState::Instance.reset();
  LevelSuccessState::Instance.reset();
  LevelFailedState::Instance.reset();
}

}  // namespace Vandrel::Core::States
