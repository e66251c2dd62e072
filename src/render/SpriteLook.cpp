#include "render/SpriteLook.h"

#include <algorithm>

namespace render {

namespace {
engine::Color Shaded(const engine::Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
// Moves each channel the fraction `k` of its way to white: 0.5 lifted by 0.22 gives 0.61. Alpha
// stays.
engine::Color Lifted(const engine::Color& c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
UiRect Grow(const UiRect& r, float by) {
  return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by};
}
}  // namespace

void SpriteLook::DefaultSize(std::string_view sprite, float& width, float& height) {
  width = 100;
  height = sprite == "bar" ? 16 : 100;
}

void SpriteLook::Paint(UiBatch& batch, std::string_view sprite, const UiRect& r, const engine::Color& color,
                       float fill, float pixel, bool coversScreen) {
  const float shortSide = std::min(r.width(), r.height());
  if (sprite == "button") {
    // A key: a darker lip below the face, and a lighter band across the face's top.
    const float lip = std::max(pixel, r.height() * 0.07f);
    const float radius = std::min(shortSide * 0.24f, 30.0f);
    batch.Rect({r.x0, r.y0, r.x1, r.y1 - lip}, Shaded(color, 0.62f), radius, fill, pixel);
    batch.Rect({r.x0, r.y0 + lip, r.x1, r.y1}, color, radius, fill, pixel);
    const engine::Color shine = {Lifted(color, 0.22f).r, Lifted(color, 0.22f).g, Lifted(color, 0.22f).b,
                                 color.a * 0.6f};
    const float inset = radius * 0.5f;
    batch.Rect({r.x0 + inset, r.cy() + lip, r.x1 - inset, r.y1 - lip}, shine, radius * 0.7f, fill, pixel);
    return;
  }
  if (sprite == "bar") {
    batch.Rect(r, color, shortSide * 0.5f, fill, pixel);
    return;
  }
  if (sprite == "panel") {
    batch.Rect(r, color, coversScreen ? 0 : std::min(shortSide * 0.18f, 26.0f), fill, pixel);
    return;
  }
  if (sprite == "finger") {
    // The hand points up, the fingertip at the rectangle's centre.
    const float w = r.width(), h = r.height(), cx = r.cx(), cy = r.cy();
    const float outline = std::max(pixel * 2, w * 0.035f);
    const engine::Color dark = {0.12f, 0.12f, 0.16f, color.a};
    const UiRect finger = {cx - w * 0.13f, cy - h * 0.55f, cx + w * 0.13f, cy + w * 0.02f};
    const UiRect palm = {cx - w * 0.24f, cy - h * 1.05f, cx + w * 0.34f, cy - h * 0.42f};
    const UiRect thumb = {cx - w * 0.38f, cy - h * 0.78f, cx - w * 0.12f, cy - h * 0.56f};
    for (const UiRect* part : {&palm, &thumb, &finger})
      batch.Rect(Grow(*part, outline), dark, std::min(part->width(), part->height()) * 0.5f + outline, 1,
                 pixel);
    for (const UiRect* part : {&palm, &thumb, &finger})
      batch.Rect(*part, color, std::min(part->width(), part->height()) * 0.5f, 1, pixel);
    return;
  }
  if (sprite == "music" || sprite == "music-off" || sprite == "sound" || sprite == "sound-off") {
    PaintSoundIcon(batch, sprite, r, color, pixel);
    return;
  }
  batch.Rect(r, color, 0, fill, pixel);
}

// A note (the music) or a loudspeaker with its waves (the effects), in a square about the
// rectangle's centre; switched off, the same greyed, without waves, and struck through in red, so
// the two states differ in shape and colour, not only in the word beside them.
void SpriteLook::PaintSoundIcon(UiBatch& batch, std::string_view sprite, const UiRect& r,
                                const engine::Color& color, float pixel) {
  const bool off = sprite.ends_with("-off");
  const float s = std::min(r.width(), r.height()), cx = r.cx(), cy = r.cy();
  const engine::Color ink = off ? engine::Color{color.r * 0.55f + 0.2f, color.g * 0.55f + 0.2f,
                                                color.b * 0.55f + 0.2f, color.a * 0.8f}
                                : color;
  const auto box = [&](float x0, float y0, float x1, float y1, float round) {
    batch.Rect({cx + x0 * s, cy + y0 * s, cx + x1 * s, cy + y1 * s}, ink, round * s, 1, pixel);
  };
  if (sprite.starts_with("music")) {
    box(-0.36f, -0.38f, -0.08f, -0.14f, 0.12f);  // the heads
    box(0.06f, -0.3f, 0.34f, -0.06f, 0.12f);
    box(-0.15f, -0.26f, -0.08f, 0.36f, 0);  // the stems
    box(0.27f, -0.18f, 0.34f, 0.36f, 0);
    box(-0.15f, 0.24f, 0.34f, 0.36f, 0);  // the beam
  } else {
    box(-0.4f, -0.12f, -0.22f, 0.12f, 0.02f);  // the box and its widening cone
    box(-0.24f, -0.18f, -0.14f, 0.18f, 0);
    box(-0.15f, -0.26f, -0.06f, 0.26f, 0);
    box(-0.07f, -0.34f, 0.0f, 0.34f, 0.02f);
    if (!off) {
      box(0.1f, -0.14f, 0.17f, 0.14f, 0.035f);
      box(0.25f, -0.26f, 0.32f, 0.26f, 0.035f);
    }
  }
  if (!off) return;
  // The stroke: a row of dots from the top left to the bottom right.
  const engine::Color red{0.92f, 0.18f, 0.16f, color.a};
  const float dot = 0.075f * s;
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16;
    const float x = cx + (-0.4f + 0.8f * t) * s, y = cy + (0.4f - 0.8f * t) * s;
    batch.Rect({x - dot, y - dot, x + dot, y + dot}, red, dot, 1, pixel);
  }
}

}  // namespace render
