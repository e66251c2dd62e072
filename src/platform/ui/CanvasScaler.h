#pragma once
// Sizes a canvas's UI for the screen it is shown on. The canvas is laid out in the units of a
// reference screen; on another screen one unit is `Scale` pixels, a blend (in log space, so that
// halving one side and doubling the other cancel out) of the width's ratio and the height's:
// matchWidthOrHeight 0 keeps the reference width across the screen, 1 its height.

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  Vec2 referenceResolution{1080, 2340};
  float matchWidthOrHeight = 0;

  // Screen pixels per canvas unit on a screen of this size: exactly 1 on the reference screen.
  float Scale(int screenWidth, int screenHeight) const;

  void Fields(FieldVisitor& f) override {
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
  }
};

}  // namespace engine
