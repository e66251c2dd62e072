#pragma once
// Placing UI elements at screen points (pixels, origin bottom left), whatever panel they sit in:
// the element is anchored at its parent's lower-left corner and its pivot put on the point.

#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace ScreenPlacement {

// The anchored position that puts the element's pivot on `screen`.
engine::Vec2 AnchoredFor(const engine::RectTransform& rect, engine::Vec2 screen);
void PlaceAt(engine::RectTransform& rect, engine::Vec2 screen);
// Where the element's pivot is on the screen.
engine::Vec2 PivotOnScreen(const engine::RectTransform& rect);
// The screen point of a world position through the main camera (none: the origin).
engine::Vec2 WorldToScreen(const engine::Vec3& world);

}  // namespace ScreenPlacement
