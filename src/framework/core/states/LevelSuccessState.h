/*
 * Gives the won-level phase its own events, with the behaviour taken unchanged from BasicState;
 * UITemplate shows its success panel on entry.
 */
#pragma once
// The state after a won level, with its notifications.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class LevelSuccessState final : public BasicState<LevelSuccessState> {
 public:
  EventBrain::StateHandler LevelSuccess_OnBeforeEntered;
  EventBrain::StateHandler LevelSuccess_OnEntered;
  EventBrain::StateHandler LevelSuccess_OnExited;
  EventBrain::StateHandler LevelSuccess_OnFixedExecuted;
  EventBrain::StateHandler LevelSuccess_OnExecuted;
  EventBrain::StateHandler LevelSuccess_OnLateExecuted;

  const char* Name() const override { return "LevelSuccess"; }

  // BasicState reads this by the name kNotifications, so the name is part of the contract.
  // Position decides which event each operation raises: the second entry is the one Enter raises
  // last.
  static constexpr StateNotifications<LevelSuccessState> kNotifications{
      &LevelSuccessState::LevelSuccess_OnBeforeEntered, &LevelSuccessState::LevelSuccess_OnEntered,
      &LevelSuccessState::LevelSuccess_OnExited,        &LevelSuccessState::LevelSuccess_OnFixedExecuted,
      &LevelSuccessState::LevelSuccess_OnExecuted,      &LevelSuccessState::LevelSuccess_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
