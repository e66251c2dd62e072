/*
 * Turns a sprite name into a few calls of UiBatch::Rect, matched by plain string comparison, with
 * later shapes painted over earlier ones. Sizes are fractions of the rectangle, so a look scales
 * with its element, while `pixel` sets the soft edges and the least width of thin details. Nothing
 * is stored between calls.
 */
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
    // A 100 x 100 key gets a radius of 24 and a lip of 7; from a short side of 125 on, the radius
    // stays at 30.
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
    // Rounded corners on a veil would let the scene show at the screen's corners.
    batch.Rect(r, color, coversScreen ? 0 : std::min(shortSide * 0.18f, 26.0f), fill, pixel);
    return;
  }
  if (sprite == "finger") {
    // The hand points up, the fingertip at the rectangle's centre.
    const float w = r.width(), h = r.height(), cx = r.cx(), cy = r.cy();
    const float outline = std::max(pixel * 2, w * 0.035f);
    const engine::Color dark = {0.12f, 0.12f, 0.16f, color.a};
    // Only the tip lies near the centre: in a 100 x 100 rectangle the finger runs from 55 below it
    // to 2 above, and the palm down to 105 below, past the rectangle's bottom edge.
    const UiRect finger = {cx - w * 0.13f, cy - h * 0.55f, cx + w * 0.13f, cy + w * 0.02f};
    const UiRect palm = {cx - w * 0.24f, cy - h * 1.05f, cx + w * 0.34f, cy - h * 0.42f};
    const UiRect thumb = {cx - w * 0.38f, cy - h * 0.78f, cx - w * 0.12f, cy - h * 0.56f};
    // All the dark shapes go down before any coloured one, so no outline cuts across the hand
    // where its parts join. Growing the radius along with the rectangle keeps the border evenly
    // wide round the corners.
    for (const UiRect* part : {&palm, &thumb, &finger})
      batch.Rect(Grow(*part, outline), dark, std::min(part->width(), part->height()) * 0.5f + outline, 1,
                 pixel);
    for (const UiRect* part : {&palm, &thumb, &finger})
      batch.Rect(*part, color, std::min(part->width(), part->height()) * 0.5f, 1, pixel);
    return;
  }
  batch.Rect(r, color, 0, fill, pixel);
}

}  // namespace render
