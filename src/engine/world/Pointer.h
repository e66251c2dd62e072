#pragma once
// The single pointer (multi-touch is off): the front end reports where it is and whether it is
// down; the world samples it at the start of every frame. A press goes to the object whose collider
// a ray from the main camera hits first (default ray layers; no camera, no press); drags, every
// frame after the press while held, and the release go to that same object, whatever is under the
// pointer then, and nothing more once it is destroyed. The callbacks go to the object's started,
// enabled components in order, and not while it is inactive. They run on any time scale. Presses
// are edges between samples, so a press and release reported between two frames are not seen.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class World;
class GameObject;
class Component;

struct PointerState {
  Vec2 position{};  // screen pixels
  bool held = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

// The world's pointer: what the front end reported, what was sampled, and the object pressed.
class PointerInput {
 public:
  // The latest report counts.
  void Report(Vec2 screenPosition, bool down) {
    reported_ = screenPosition;
    reportedDown_ = down;
  }
  void Sample();
  const PointerState& state() const { return state_; }
  // Delivers this frame's press, drag or release to the object pressed.
  void Route(World& world);

 private:
  void Deliver(World& world, GameObject& target, const char* callback, void (Component::*member)());

  Vec2 reported_{};
  bool reportedDown_ = false;
  PointerState state_;
  Handle<GameObject> target_;  // the object pressed, until the release
  std::uint64_t pressFrame_ = 0;
};

namespace Input {
bool GetPointerDown();  // pressed in this frame
bool GetPointer();      // held
bool GetPointerUp();    // released in this frame
// The pointer's screen position, with z 0.
Vec3 pointerPosition();
}  // namespace Input

}  // namespace engine
