#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::Scale(int screenWidth, int screenHeight) const {
  // A reference or screen side of no size has no ratio: such a canvas is drawn unscaled.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return 1;
  const double byWidth = static_cast<double>(screenWidth) / referenceResolution.x;
  const double byHeight = static_cast<double>(screenHeight) / referenceResolution.y;
  if (screenMatchMode == ScreenMatchMode::Expand) return static_cast<float>(std::min(byWidth, byHeight));
  const double match = std::clamp(static_cast<double>(matchWidthOrHeight), 0.0, 1.0);
  // The ends are the ratios themselves; in between, worked out in double and rounded once, so the
  // web's C library and glibc give the same bits.
  if (match == 0) return static_cast<float>(byWidth);
  if (match == 1) return static_cast<float>(byHeight);
  return static_cast<float>(std::pow(byWidth, 1 - match) * std::pow(byHeight, match));
}

}  // namespace engine
