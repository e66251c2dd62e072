#pragma once
// A drag as a finger makes it, one pointer report a frame: the press at `from`, `moves` equal
// steps along the straight line to `to` with the pointer held, and the release at `to`.
// `report(point, down)` reports one point and runs its frame.

#include "engine/core/Math.h"

namespace engine {

template <class Report>
void DragPointer(Vec2 from, Vec2 to, int moves, Report&& report) {
  report(from, true);
  for (int i = 1; i <= moves; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    report(Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true);
  }
  report(to, false);
}

}  // namespace engine
