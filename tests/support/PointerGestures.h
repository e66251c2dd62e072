#pragma once
// The pointer driven frame by frame, as a finger would: each step sets the pointer and runs one
// frame of `dt` seconds.

#include "engine/core/Math.h"
#include "engine/world/World.h"

namespace support {

// Pressed at `from` for a frame, then moved while held in `frames` even steps, a frame each, the
// last at `to`, and released there in one more frame: frames + 2 frames in all.
void Drag(engine::World& world, engine::Vec2 from, engine::Vec2 to, int frames, double dt = 1.0 / 60);
// Pressed at `at` for a frame and released there the next.
void Tap(engine::World& world, engine::Vec2 at, double dt = 1.0 / 60);

}  // namespace support
