/*
 * Turns a drawable's size into an unscaled screen, raising zero or negative sides to 1.
 */
#include "app/desktop/ScreenFit.h"

#include <algorithm>

namespace desktop {

ScreenFit FitScreen(int drawableWidth, int drawableHeight) {
  ScreenFit fit;
  fit.width = std::max(drawableWidth, 1);
  fit.height = std::max(drawableHeight, 1);
  fit.scale = 1;
  return fit;
}

}  // namespace desktop
