/*
 * Looks ahead along a short raised line every frame, halting the unit behind an enemy or player
 * piece and letting it walk again once the line is clear.
 */
#include "game/battle/LineCastEnemy.h"

#include "game/board/PathFollower.h"
#include "game/board/Zorbits.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"

void LineCastEnemy::Update() {
  const engine::Vec3 from = transform().position() + engine::Vec3{0, 0.45f, 0};
  const engine::Vec3 to = from + transform().forward() * distanceFactor;
  auto* self = GetComponent<Zorbits>();
  auto* follower = GetComponent<PathFollower>();
  engine::Animator* animator = self ? self->_animator.Get() : nullptr;
  engine::RaycastHit hit;
  if (engine::Physics::Linecast(from, to, hit, layerTrack)) {
    const int layer = hit.gameObject().layer;
    if (layer == engine::Layers::Enemy || layer == engine::Layers::Player) {
      if (animator) animator->SetBool("move", false);
      if (follower) follower->speed = 0;
    }
    // A hit on any other layer changes nothing, so a halted unit stays halted and a walking one
    // keeps walking.
    return;
  }
  if (follower) follower->speed = 1.5f;
  if (animator) animator->SetBool("move", true);
}
