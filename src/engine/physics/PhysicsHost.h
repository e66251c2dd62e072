#pragma once
// What colliders and cameras need of the world that holds them: the lists they join while enabled,
// the broad phase of the casts, and the frame's phases (the grid keeps what it read of transforms
// no longer than one). The world implements it and installs itself (see core/Installed.h).

#include <cstdint>
#include <vector>

#include "engine/core/Installed.h"

namespace engine {

class Camera;
class Collider;
class CollisionGrid;

class PhysicsHost {
 public:
  // Enabled colliders and cameras of active scene objects, in creation order.
  virtual void AddCollider(Collider& c) = 0;
  virtual void RemoveCollider(Collider& c) = 0;
  virtual const std::vector<Collider*>& colliders() const = 0;
  virtual CollisionGrid& collisionGrid() = 0;
  virtual void AddCamera(Camera& c) = 0;
  virtual void RemoveCamera(Camera& c) = 0;
  virtual const std::vector<Camera*>& cameras() const = 0;

  virtual bool inPhase() const = 0;
  virtual std::uint64_t phaseSerial() const = 0;

 protected:
  ~PhysicsHost() = default;
};

}  // namespace engine
