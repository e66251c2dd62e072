/*
 * Turns the reported pointer position and down state into per-frame flags, then into callbacks on
 * the pressed object's components. Routing reads the flags that sampling derives, so SamplePointer
 * has to run first in a frame. pointerTarget_ links a press to its later drags and release.
 */
#include "platform/Pointer.h"

#include <exception>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace engine {

void World::SamplePointer() {
  // Read before held is overwritten, since both edges compare the two samples: up then down is a
  // press, down then down neither.
  const bool wasHeld = pointer_.held;
  pointer_.position = reportedPointer_;
  pointer_.held = reportedDown_;
  pointer_.pressedThisFrame = reportedDown_ && !wasHeld;
  pointer_.releasedThisFrame = !reportedDown_ && wasHeld;
}

void World::DeliverPointer(GameObject& target, void (Component::*callback)()) {
  // Index loop with a live bound: a callback may add or destroy components of its own object.
  for (std::size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (!c.alive() || !c.started_ || !c.isActiveAndEnabled()) continue;
    // A component that throws is reported and the remaining ones still get the callback.
    try {
      (c.*callback)();
    } catch (const std::exception& e) {
      ReportException("pointer callback", e);
    }
    if (!target.alive()) return;
  }
}

void World::RoutePointer() {
  if (pointer_.pressedThisFrame) {
    // Cleared before the cast, so a press that hits nothing sends no drags or release to an
    // earlier target.
    pointerTarget_ = nullptr;
    Camera* camera = Camera::main();
    RaycastHit hit;
    if (camera &&
        Physics::Raycast(camera->ScreenPointToRay({pointer_.position.x, pointer_.position.y, 0}), hit)) {
      GameObject& target = hit.gameObject();
      pointerTarget_ = &target;
      // A press in frame 10 gets its first drag in frame 11.
      pointerPressFrame_ = frame_;
      DeliverPointer(target, &Component::OnPointerDown);
    }
  } else if (pointer_.held && frame_ > pointerPressFrame_) {
    if (GameObject* target = pointerTarget_.Get()) DeliverPointer(*target, &Component::OnPointerDrag);
  }
  if (pointer_.releasedThisFrame) {
    // The release goes to the pressed object whatever lies under the pointer now.
    if (GameObject* target = pointerTarget_.Get()) DeliverPointer(*target, &Component::OnPointerUp);
    pointerTarget_ = nullptr;
  }
}

namespace Input {
bool GetPointerDown() {
  return World::Current().pointer().pressedThisFrame;
}
bool GetPointer() {
  return World::Current().pointer().held;
}
bool GetPointerUp() {
  return World::Current().pointer().releasedThisFrame;
}
Vec3 pointerPosition() {
  const Vec2 p = World::Current().pointer().position;
  return {p.x, p.y, 0};
}
}  // namespace Input

}  // namespace engine
