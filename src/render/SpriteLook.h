#pragma once
// What an Image's sprite name looks like, drawn from rounded rectangles: "panel" (a soft card, or
// a plain veil when it covers the screen), "button" (a raised key), "bar" (a pill), "finger" (the
// tutorial's pointing hand, its tip at the centre), "music" and "sound" (a note and a loudspeaker,
// and "music-off" and "sound-off" for them switched off). Any other name is a plain rectangle.

#include <string_view>

#include "engine/core/Math.h"
#include "render/UiBatch.h"

namespace render {

class SpriteLook {
 public:
  // The button under a held pointer darkens by this much, so the press shows.
  static constexpr float kPressedDarken = 0.82f;
  static constexpr float kPressedScale = 0.94f;  // of a held button's size

  // `pixel`: how many local units one screen pixel spans, for the soft edges. `coversScreen`: the
  // rectangle spans (nearly) the whole canvas.
  static void Paint(UiBatch& batch, std::string_view sprite, const UiRect& r, const engine::Color& color,
                    float fill, float pixel, bool coversScreen);
  // The size of an element with no rect transform in the scene (a health bar's pieces), in its own units.
  static void DefaultSize(std::string_view sprite, float& width, float& height);

 private:
  static void PaintSoundIcon(UiBatch& batch, std::string_view sprite, const UiRect& r,
                             const engine::Color& color, float pixel);
};

}  // namespace render
