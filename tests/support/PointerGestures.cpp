/*
 * Feeds drags and taps to a world as pointer states, each set just before one frame is stepped.
 */
#include "support/PointerGestures.h"

#include "engine/world/PointerDrag.h"

namespace support {

namespace {
void Frame(engine::World& world, engine::Vec2 at, bool down, double dt) {
  world.SetPointer(at, down);
  world.Step(dt);
}
}  // namespace

// DragPointer supplies the positions and press states; the callback spends one frame on each.
void Drag(engine::World& world, engine::Vec2 from, engine::Vec2 to, int frames, double dt) {
  engine::DragPointer(from, to, frames, [&](engine::Vec2 at, bool down) { Frame(world, at, down, dt); });
}

// Each state gets its own step, so one frame runs with the pointer down.
void Tap(engine::World& world, engine::Vec2 at, double dt) {
  Frame(world, at, true, dt);
  Frame(world, at, false, dt);
}

}  // namespace support
