#pragma once
// Sizes a canvas's UI for the screen it is shown on. The canvas is laid out in the units of a
// reference screen; on another screen one unit is `Scale` pixels, a blend (in log space, so that
// halving one side and doubling the other cancel out) of the width's ratio and the height's:
// matchWidthOrHeight 0 keeps the reference width across the screen, 1 its height. Expand takes
// the smaller of the two ratios, so the whole reference fits on any screen and the canvas grows
// the other way: the rule a camera framed for the same screen follows (it keeps its height on a
// wider screen and its width on a narrower one), so the UI keeps its place over the scene.

#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class ScreenMatchMode : std::int32_t { MatchWidthOrHeight = 0, Expand = 1 };

template <>
struct EnumNames<ScreenMatchMode> {
  static constexpr EnumMember list[] = {{"MatchWidthOrHeight", 0}, {"Expand", 1}};
  static constexpr std::span<const EnumMember> members{list};
};

class CanvasScaler final : public Component {
 public:
  Vec2 referenceResolution{1080, 2340};
  float matchWidthOrHeight = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

  // Screen pixels per canvas unit on a screen of this size: exactly 1 on the reference screen.
  float Scale(int screenWidth, int screenHeight) const;

  void Fields(FieldVisitor& f) override {
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("screenMatchMode", screenMatchMode);
  }
};

}  // namespace engine
