/*
 * Gives both road sensors one way to look ahead and one way to set a unit walking or standing.
 */
#include "game/match/RoadSensor.h"

#include "engine/scene/Transform.h"
#include "game/match/PathFollower.h"

namespace RoadSensor {

bool LookAhead(const engine::Component& unit, float height, float length, std::int32_t mask,
               engine::RaycastHit& hit) {
  // With height 0.25 and length 1.5, a unit at the origin facing +z checks from (0, 0.25, 0) to
  // (0, 0.25, 1.5).
  const engine::Vec3 from = unit.transform().position() + engine::Vec3{0, height, 0};
  return engine::Physics::Linecast(from, from + unit.transform().forward() * length, hit, mask);
}

void Walk(PathFollower* follower, engine::Animator* animator, bool walking) {
  if (follower) follower->speed = walking ? 1.5f : 0;
  if (animator) animator->SetBool("move", walking);
}

}  // namespace RoadSensor
