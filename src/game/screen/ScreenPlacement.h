#pragma once
// Placing UI elements at screen points (pixels, origin bottom left), whatever panel they sit in:
// the element is anchored at its parent's lower-left corner and its pivot put on the point.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"

namespace ScreenPlacement {

// The anchored position that puts the element's pivot on `screen`.
engine::Vec2 AnchoredFor(const engine::RectTransform& rect, engine::Vec2 screen);
void PlaceAt(engine::RectTransform& rect, engine::Vec2 screen);
// Where the element's pivot is on the screen.
engine::Vec2 PivotOnScreen(const engine::RectTransform& rect);
// The screen point of a world position through the main camera (none: the origin).
engine::Vec2 WorldToScreen(const engine::Vec3& world);

// The world point under the pointer, as far from the main camera as `at` is (no camera: `at`).
engine::Vec3 PointerWorld(const engine::Vec3& at);
// The cast from the main camera through PointerWorld(at); false without a camera or a hit.
bool RaycastPointer(const engine::Vec3& at, engine::RaycastHit& hit,
                    std::int32_t layerMask = engine::Layers::DefaultRaycastLayers);

}  // namespace ScreenPlacement
