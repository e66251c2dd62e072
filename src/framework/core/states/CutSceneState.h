/*
 * Gives the cut scene phase its own set of events, while entering, ticking and leaving come
 * unchanged from BasicState.
 */
#pragma once
// The state of a cut scene, with its notifications.

#include "framework/core/states/BasicState.h"

namespace Vandrel::Core::States {

class CutSceneState final : public BasicState<CutSceneState> {
 public:
  EventBrain::StateHandler CutScene_OnBeforeEntered;
  EventBrain::StateHandler CutScene_OnEntered;
  EventBrain::StateHandler CutScene_OnExited;
  EventBrain::StateHandler CutScene_OnFixedExecuted;
  EventBrain::StateHandler CutScene_OnExecuted;
  EventBrain::StateHandler CutScene_OnLateExecuted;

  const char* Name() const override { return "CutScene"; }

  // The entries are matched by position to the fields of StateNotifications. All six have the same
  // type, so a swapped pair would still compile and raise the wrong event.
  static constexpr StateNotifications<CutSceneState> kNotifications{
      &CutSceneState::CutScene_OnBeforeEntered, &CutSceneState::CutScene_OnEntered,
      &CutSceneState::CutScene_OnExited,        &CutSceneState::CutScene_OnFixedExecuted,
      &CutSceneState::CutScene_OnExecuted,      &CutSceneState::CutScene_OnLateExecuted};
};

}  // namespace Vandrel::Core::States
