#include "app/desktop/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace desktop {

ScreenFit FitScreen(int drawableWidth, int drawableHeight, int referenceWidth, int referenceHeight) {
  const int w = std::max(drawableWidth, 1), h = std::max(drawableHeight, 1);
  const float scale = std::max(static_cast<float>(referenceWidth) / static_cast<float>(w),
                               static_cast<float>(referenceHeight) / static_cast<float>(h));
  ScreenFit fit;
  fit.scale = scale;
  fit.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  fit.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  return fit;
}

}  // namespace desktop
