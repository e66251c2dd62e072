/*
 * Turns the front end's latest pointer report into per-frame state and into callbacks on the
 * pressed object. Sample must run before Route in a frame, since Route acts on the edges that
 * Sample computed. The object hit by a press stays in a handle until the release, so drags need no
 * new raycast. The Input functions read the same sampled state.
 */
#include "engine/world/Pointer.h"

#include <exception>

#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/world/World.h"

namespace engine {

void PointerInput::Sample() {
  const bool wasHeld = state_.held;
  state_.position = reported_;
  state_.held = reportedDown_;
  // Compared with the last sample: up then down is a press, down twice is neither edge.
  state_.pressedThisFrame = reportedDown_ && !wasHeld;
  state_.releasedThisFrame = !reportedDown_ && wasHeld;
}

void PointerInput::Deliver(World& world, GameObject& target, const char* callback,
                           void (Component::*member)()) {
  // Index loop with a live bound: a callback may add or destroy components of its own object.
  for (std::size_t i = 0; i < target.components().size(); ++i) {
    Component& c = *target.components()[i];
    if (!c.alive() || !c.started_ || !c.isActiveAndEnabled()) continue;
    try {
      (c.*member)();
    } catch (const std::exception& e) {
      world.ReportException(callback, c, e);
    }
    // The callback may have destroyed the object, whose component list must not be read after
    // that.
    if (!target.alive()) return;
  }
}

void PointerInput::Route(World& world) {
  const std::uint64_t frame = world.frameCount();
  if (state_.pressedThisFrame) {
    // Cleared first, so a press that hits nothing leaves no earlier target to drag.
    target_ = nullptr;
    Camera* camera = Camera::main();
    RaycastHit hit;
    if (camera &&
        Physics::Raycast(camera->ScreenPointToRay({state_.position.x, state_.position.y, 0}), hit)) {
      GameObject& target = hit.gameObject();
      target_ = &target;
      pressFrame_ = frame;
      Deliver(world, target, "OnPointerDown", &Component::OnPointerDown);
    }
  } else if (state_.held && frame > pressFrame_) {
    if (GameObject* target = target_.Get())
      Deliver(world, *target, "OnPointerDrag", &Component::OnPointerDrag);
  }
  if (state_.releasedThisFrame) {
    // The release goes to the pressed object whatever lies under the pointer now.
    if (GameObject* target = target_.Get()) Deliver(world, *target, "OnPointerUp", &Component::OnPointerUp);
    target_ = nullptr;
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
