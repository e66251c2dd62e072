/*
 * Gives the phase of play its own events on top of BasicState; LevelBrain::StartLevel switches to
 * it, and UITemplate shows its gameplay panel on entry.
 */
#pragma once
// The state of a level in play, with its notifications.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class GamePlayState final : public BasicState<GamePlayState> {
 public:
  EventBrain::StateHandler Gameplay_OnBeforeEntered;
  EventBrain::StateHandler Gameplay_OnEntered;
  EventBrain::StateHandler Gameplay_OnExited;
  EventBrain::StateHandler Gameplay_OnFixedExecuted;
  EventBrain::StateHandler Gameplay_OnExecuted;
  EventBrain::StateHandler Gameplay_OnLateExecuted;

  const char* Name() const override { return "Gameplay"; }

  // BasicState::Raise picks the event through this table, so the order must stay before-entered,
  // entered, exited, fixed, executed, late.
  static constexpr StateNotifications<GamePlayState> kNotifications{
      &GamePlayState::Gameplay_OnBeforeEntered, &GamePlayState::Gameplay_OnEntered,
      &GamePlayState::Gameplay_OnExited,        &GamePlayState::Gameplay_OnFixedExecuted,
      &GamePlayState::Gameplay_OnExecuted,      &GamePlayState::Gameplay_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
