#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

ScreenRect WholeScreen() {
  const ScreenState& s = World::Current().screen();
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// The rectangle an object lays its children out in. The nearest object with a canvas, or the top
// of the hierarchy, has the whole screen; an object without a rect transform passes its parent's on.
ScreenRect RectOf(const GameObject& o) {
  if (o.GetComponent<Canvas>()) return WholeScreen();
  const Transform* parent = o.transform.parent();
  const ScreenRect outer = parent ? RectOf(parent->gameObject()) : WholeScreen();
  const RectTransform* rect = o.GetComponent<RectTransform>();
  if (!rect) return outer;
  // The anchors span A = outer.min + anchor * outer.size; the rectangle is that span grown by
  // sizeDelta, and its pivot sits at anchoredPosition from the point the pivot picks in the span.
  // So size = (anchorMax - anchorMin) * outer.size + sizeDelta, and
  // min = A.min + pivot * span + anchoredPosition - pivot * size
  //     = outer.min + anchorMin * outer.size + anchoredPosition - pivot * sizeDelta.
  const float width = (rect->anchorMax.x - rect->anchorMin.x) * outer.width + rect->sizeDelta.x;
  const float height = (rect->anchorMax.y - rect->anchorMin.y) * outer.height + rect->sizeDelta.y;
  const float x = outer.x + rect->anchorMin.x * outer.width + rect->anchoredPosition.x -
                  rect->pivot.x * rect->sizeDelta.x;
  const float y = outer.y + rect->anchorMin.y * outer.height + rect->anchoredPosition.y -
                  rect->pivot.y * rect->sizeDelta.y;
  return {x, y, width, height};
}

}  // namespace

ScreenRect RectTransform::ScreenRectangle() const {
  return RectOf(gameObject());
}

Vec2 RectTransform::ScreenCenter() const {
  const ScreenRect r = ScreenRectangle();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace engine
