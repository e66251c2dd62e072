/*
 * Converts between screen pixels, canvas offsets and world points. PlaceAt takes its offset from
 * AnchoredFor, which measures from the parent's rectangle, and RaycastPointer aims through the
 * point PointerWorld finds. The world functions look up the main camera on each call and fall back
 * to a fixed answer without one.
 */
#include "game/screen/ScreenPlacement.h"

#include "engine/core/Screen.h"
#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/Pointer.h"

namespace ScreenPlacement {

namespace {
engine::ScreenRect ParentRect(const engine::RectTransform& rect) {
  engine::Transform* parent = rect.transform().parent();
  if (parent)
    if (auto* p = parent->gameObject().GetComponent<engine::RectTransform>()) return p->ScreenRectangle();
  // With no parent, or one without a RectTransform, offsets count from the corner of the whole
  // screen.
  return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
}  // namespace

engine::Vec2 AnchoredFor(const engine::RectTransform& rect, engine::Vec2 screen) {
  // Offsets are in canvas units, which a scaled canvas draws bigger or smaller than pixels.
  const engine::ScreenRect parent = ParentRect(rect);
  const float scale = rect.CanvasScale();
  // With the parent at x 100 and a scale of 2, screen x 300 gives 100.
  return {(screen.x - parent.x) / scale, (screen.y - parent.y) / scale};
}

void PlaceAt(engine::RectTransform& rect, engine::Vec2 screen) {
  // Both anchors must sit on the corner AnchoredFor measures from, or the same offset would land
  // elsewhere.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.anchoredPosition = AnchoredFor(rect, screen);
}

engine::Vec2 PivotOnScreen(const engine::RectTransform& rect) {
  const engine::ScreenRect r = rect.ScreenRectangle();
  return {r.x + rect.pivot.x * r.width, r.y + rect.pivot.y * r.height};
}

engine::Vec2 WorldToScreen(const engine::Vec3& world) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return {};
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return {p.x, p.y};
}

engine::Vec3 PointerWorld(const engine::Vec3& at) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return at;
  const engine::Vec3 pointer = engine::Input::pointerPosition();
  // The pointer has no depth of its own, so it borrows that of `at`.
  const float depth = camera->WorldToScreenPoint(at).z;
  return camera->ScreenToWorldPoint({pointer.x, pointer.y, depth});
}

bool RaycastPointer(const engine::Vec3& at, engine::RaycastHit& hit, std::int32_t layerMask) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vec3 from = camera->transform().position();
  // `at` only sets the point aimed through; the ray runs on without limit, so hits nearer or
  // farther count too.
  return engine::Physics::Raycast({from, (PointerWorld(at) - from).Normalized()}, hit,
                                  engine::Physics::Infinity, layerMask);
}

}  // namespace ScreenPlacement
