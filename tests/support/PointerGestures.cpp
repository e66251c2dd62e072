#include "support/PointerGestures.h"

namespace support {

namespace {
void Frame(engine::World& world, engine::Vec2 at, bool down, double dt) {
  world.SetPointer(at, down);
  world.Step(dt);
}
}  // namespace

void Drag(engine::World& world, engine::Vec2 from, engine::Vec2 to, int frames, double dt) {
  Frame(world, from, true, dt);
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Frame(world, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true, dt);
  }
  Frame(world, to, false, dt);
}

void Tap(engine::World& world, engine::Vec2 at, double dt) {
  Frame(world, at, true, dt);
  Frame(world, at, false, dt);
}

}  // namespace support
