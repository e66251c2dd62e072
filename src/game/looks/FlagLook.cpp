/*
 * Polls the animator each frame and switches the effect on once gameOver is set.
 */
#include "game/looks/FlagLook.h"

#include "engine/scene/Animator.h"

void FlagLook::LateUpdate() {
  engine::GameObject* shown = effect.Get();
  const auto* animator = GetComponent<engine::Animator>();
  if (shown && animator && animator->GetBool("gameOver") && !shown->activeSelf()) shown->SetActive(true);
}
