/*
 * Turns one look ahead per frame into walking or standing. The line starts 0.45 above the enemy
 * and runs distanceFactor along its facing; RoadSensor::Walk then sets the follower's speed and
 * the animator's "move" together.
 */
#include "game/match/LineCastEnemy.h"

#include "engine/scene/GameObject.h"
#include "game/match/PathFollower.h"
#include "game/match/RoadSensor.h"
#include "game/match/Zorbits.h"

void LineCastEnemy::Update() {
  auto* self = GetComponent<Zorbits>();
  engine::Animator* animator = self ? self->_animator.Get() : nullptr;
  auto* follower = GetComponent<PathFollower>();
  engine::RaycastHit hit;
  if (!RoadSensor::LookAhead(*this, 0.45f, distanceFactor, layerTrack, hit)) {
    RoadSensor::Walk(follower, animator, true);
    return;
  }
  // Anything else ahead leaves the unit at its last speed.
  const int layer = hit.gameObject().layer;
  if (layer == engine::Layers::Enemy || layer == engine::Layers::Player)
    RoadSensor::Walk(follower, animator, false);
}
