#pragma once
// The one light of the scene: a sun from above, a little behind the camera's left shoulder, and a
// sky fill. Shared by the shaders and by the tests that predict a pixel's colour.

#include <algorithm>

#include "engine/core/Math.h"

namespace render::Lighting {

// Towards the light, normalised; mostly up so the board's top faces read as their own colours.
inline constexpr engine::Vec3 kToLight{-0.3133f, 0.9137f, -0.2589f};
inline constexpr float kAmbient = 0.42f;
inline constexpr float kDiffuse = 0.6f;

// The factor a surface facing `normal` (world, unit length) multiplies its colour by.
inline float Shade(const engine::Vec3& normal) {
  return kAmbient + kDiffuse * std::max(0.0f, engine::Vec3::Dot(normal, kToLight));
}

// The colour a surface of `color` facing `normal` is drawn with, each channel within [0, 1].
inline engine::Color Lit(const engine::Color& color, const engine::Vec3& normal) {
  const float s = Shade(normal);
  return {std::min(1.0f, color.r * s), std::min(1.0f, color.g * s), std::min(1.0f, color.b * s), color.a};
}

}  // namespace render::Lighting
