#pragma once
// The game state machine: switching is immediate, entering is lazy (see State.h).

#include <memory>
#include <vector>

#include "framework/core/EventBrain.h"
#include "framework/core/states/State.h"

namespace Vandrel::Core::States {

class StateBrain {
 public:
  // Makes one state of each class, in a fixed order; the first ones ever made become the shared
  // Instance of their class for the whole run.
  StateBrain();

  State* _previousState = nullptr;
  State* _currentState = nullptr;
  EventBrain::StateHandler OnStateChanged;

  void SetState(State* newState);
  void EnterState() {}
  void UpdateState();
  void FixedUpdateState();
  void LateUpdateState();
  void ExitState();

 private:
  std::vector<std::shared_ptr<State>> _states;
};

// Forgets every state's shared Instance, so that the next state machine's states become shared.
// For a fresh run inside the same process (tests, batch replays).
void ResetSharedStates();

}  // namespace Vandrel::Core::States
