#pragma once
// The single pointer (multi-touch is off): the front end reports where it is and whether it is
// down; the world samples it at the start of every frame. A press goes to the object whose collider
// a ray from the main camera hits first; drags, every frame while held, and the release go to that
// same object, whatever is under the pointer then.

#include "platform/Math.h"

namespace engine {

struct PointerState {
  Vec2 position{};  // screen pixels
  bool held = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

namespace Input {
bool GetPointerDown();  // pressed in this frame
bool GetPointer();      // held
bool GetPointerUp();    // released in this frame
// The pointer's screen position, with z 0.
Vec3 pointerPosition();
}  // namespace Input

}  // namespace engine
