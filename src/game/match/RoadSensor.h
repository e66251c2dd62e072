#pragma once
// What the two road sensors share: the look-ahead segment from a height above the unit along its
// facing, and walking or standing.

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Component.h"

class PathFollower;

namespace RoadSensor {

bool LookAhead(const engine::Component& unit, float height, float length, std::int32_t mask,
               engine::RaycastHit& hit);
// Standing sets the speed to 0 and "move" false; walking 1.5 and "move" true.
void Walk(PathFollower* follower, engine::Animator* animator, bool walking);

}  // namespace RoadSensor
