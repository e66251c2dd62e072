/*
 * Gives the main menu phase its own events on top of BasicState; UITemplate returns here after a
 * next level or a restart through the menu.
 */
#pragma once
// The state of the main menu, with its notifications.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class MainMenuState final : public BasicState<MainMenuState> {
 public:
  EventBrain::StateHandler MainMenu_OnBeforeEntered;
  EventBrain::StateHandler MainMenu_OnEntered;
  EventBrain::StateHandler MainMenu_OnExited;
  EventBrain::StateHandler MainMenu_OnFixedExecuted;
  EventBrain::StateHandler MainMenu_OnExecuted;
  EventBrain::StateHandler MainMenu_OnLateExecuted;

  const char* Name() const override { return "MainMenu"; }

  // A new event needs a field here and a matching place in StateNotifications, since the table is
  // filled by position.
  static constexpr StateNotifications<MainMenuState> kNotifications{
      &MainMenuState::MainMenu_OnBeforeEntered, &MainMenuState::MainMenu_OnEntered,
      &MainMenuState::MainMenu_OnExited,        &MainMenuState::MainMenu_OnFixedExecuted,
      &MainMenuState::MainMenu_OnExecuted,      &MainMenuState::MainMenu_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
