#pragma once
// Which canvas button a finger at a screen point presses: the topmost active, enabled button whose
// rectangle holds the point, edges included. Topmost is last drawn: canvases draw by sorting order,
// then in scene order, and within a canvas what comes later in its hierarchy lies on top; a canvas
// inside another canvas draws as part of it.

#include "engine/core/Math.h"

namespace engine {

class Button;
class ObjectRegistry;

// `at` in screen pixels (origin bottom left, y up); none when no button holds it. Looks at the live
// scene objects of `objects` (templates never draw).
Button* CanvasButtonAt(const ObjectRegistry& objects, Vec2 at);

}  // namespace engine
