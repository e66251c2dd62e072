#include "engine/ui/RectTransform.h"

#include "engine/core/Installed.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

namespace {

ScreenRect WholeScreen() {
  const ScreenState& s = Installed<ScreenState>::Ref();
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// The screen pixels of one canvas unit for the objects under `o`: its canvas's scaler's, or 1.
float ScaleOf(const GameObject& o) {
  for (const GameObject* at = &o; at;
       at = at->transform.parent() ? &at->transform.parent()->gameObject() : nullptr)
    if (at->GetComponent<Canvas>()) {
      const CanvasScaler* scaler = at->GetComponent<CanvasScaler>();
      if (!scaler || !scaler->enabled()) return 1;
      const ScreenState& s = Installed<ScreenState>::Ref();
      return scaler->Scale(s.width, s.height);
    }
  return 1;
}

// The rectangle an object lays its children out in. The nearest object with a canvas, or the top
// of the hierarchy, has the whole screen; an object without a rect transform passes its parent's on.
// Offsets and sizes are canvas units, `scale` screen pixels each.
ScreenRect RectOf(const GameObject& o, float scale) {
  if (o.GetComponent<Canvas>()) return WholeScreen();
  const Transform* parent = o.transform.parent();
  const ScreenRect outer = parent ? RectOf(parent->gameObject(), scale) : WholeScreen();
  const RectTransform* rect = o.GetComponent<RectTransform>();
  if (!rect) return outer;
  // The anchors span A = outer.min + anchor * outer.size; the rectangle is that span grown by
  // sizeDelta, and its pivot sits at anchoredPosition from the point the pivot picks in the span.
  // So size = (anchorMax - anchorMin) * outer.size + sizeDelta, and
  // min = A.min + pivot * span + anchoredPosition - pivot * size
  //     = outer.min + anchorMin * outer.size + anchoredPosition - pivot * sizeDelta.
  const Vec2 size{rect->sizeDelta.x * scale, rect->sizeDelta.y * scale};
  const Vec2 offset{rect->anchoredPosition.x * scale, rect->anchoredPosition.y * scale};
  const float width = (rect->anchorMax.x - rect->anchorMin.x) * outer.width + size.x;
  const float height = (rect->anchorMax.y - rect->anchorMin.y) * outer.height + size.y;
  const float x = outer.x + rect->anchorMin.x * outer.width + offset.x - rect->pivot.x * size.x;
  const float y = outer.y + rect->anchorMin.y * outer.height + offset.y - rect->pivot.y * size.y;
  return {x, y, width, height};
}

}  // namespace

ScreenRect RectTransform::ScreenRectangle() const {
  return RectOf(gameObject(), ScaleOf(gameObject()));
}

float RectTransform::CanvasScale() const {
  return ScaleOf(gameObject());
}

Vec2 RectTransform::ScreenCenter() const {
  const ScreenRect r = ScreenRectangle();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace engine
