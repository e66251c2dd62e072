#pragma once
// The state of a paused game, with its notifications; it stops the game clock.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class PauseState final : public BasicState<PauseState> {
 public:
  EventBrain::StateHandler Pause_OnBeforeEntered;
  EventBrain::StateHandler Pause_OnEntered;
  EventBrain::StateHandler Pause_OnExited;
  EventBrain::StateHandler Pause_OnFixedExecuted;
  EventBrain::StateHandler Pause_OnExecuted;
  EventBrain::StateHandler Pause_OnLateExecuted;

  // Pausing stops the game clock from the moment the state is entered until it is left.
  void Enter() override;
  void Exit() override;

  const char* Name() const override { return "Pause"; }

  static constexpr StateNotifications<PauseState> kNotifications{
      &PauseState::Pause_OnBeforeEntered, &PauseState::Pause_OnEntered,  &PauseState::Pause_OnExited,
      &PauseState::Pause_OnFixedExecuted, &PauseState::Pause_OnExecuted, &PauseState::Pause_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
