/*
 * Gives the lost-level phase its own events on top of BasicState; UITemplate shows the fail panel
 * on entry and compares the current state with this Instance when deciding on the consolation.
 */
#pragma once
// The state after a lost level, with its notifications.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class LevelFailedState final : public BasicState<LevelFailedState> {
 public:
  EventBrain::StateHandler LevelFailed_OnBeforeEntered;
  EventBrain::StateHandler LevelFailed_OnEntered;
  EventBrain::StateHandler LevelFailed_OnExited;
  EventBrain::StateHandler LevelFailed_OnFixedExecuted;
  EventBrain::StateHandler LevelFailed_OnExecuted;
  EventBrain::StateHandler LevelFailed_OnLateExecuted;

  const char* Name() const override { return "LevelFailed"; }

  // Listed in the field order of StateNotifications, where exited comes third, ahead of the three
  // tick events.
  static constexpr StateNotifications<LevelFailedState> kNotifications{
      &LevelFailedState::LevelFailed_OnBeforeEntered, &LevelFailedState::LevelFailed_OnEntered,
      &LevelFailedState::LevelFailed_OnExited,        &LevelFailedState::LevelFailed_OnFixedExecuted,
      &LevelFailedState::LevelFailed_OnExecuted,      &LevelFailedState::LevelFailed_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
