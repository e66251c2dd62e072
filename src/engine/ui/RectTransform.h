#pragma once
// The layout of a UI element inside its parent's rectangle: anchors as fractions of the parent,
// an offset of the pivot from the anchors, and a size added to the anchors' span. A canvas's own
// rectangle is the whole screen; its scaler, if it has one, sets how many pixels a unit is.

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // The element's rectangle in screen pixels, from its parents' layouts.
  ScreenRect ScreenRectangle() const;
  // The screen pixels of one unit of the offsets and sizes: the canvas scaler's scale, else 1.
  float CanvasScale() const;
  // The centre of that rectangle, in screen pixels.
  Vec2 ScreenCenter() const;

  void Fields(FieldVisitor& f) override {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
  }
};

}  // namespace engine
