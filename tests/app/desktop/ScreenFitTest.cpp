// The screen the world is told about for a window's drawable size.

#include <gtest/gtest.h>

#include "app/desktop/ScreenFit.h"

namespace {

struct Case {
  int drawableWidth, drawableHeight;
  int width, height;
};

TEST(ScreenFitTest, ThePhoneScreenAlwaysFitsAndTheAspectIsTheWindows) {
  const Case cases[] = {
      {540, 1170, 1080, 2340},   // the default window: the phone at half size
      {1080, 2340, 1080, 2340},  // a high-density window: pixel for pixel
      {600, 1170, 1200, 2340},   // wider: the canvas gains width
      {540, 900, 1404, 2340},    // shorter: the phone's height sets the scale
      {1600, 900, 4160, 2340},   // landscape
  };
  for (const Case& c : cases) {
    const desktop::ScreenFit fit = desktop::FitScreen(c.drawableWidth, c.drawableHeight);
    EXPECT_EQ(fit.width, c.width) << c.drawableWidth << "x" << c.drawableHeight;
    EXPECT_EQ(fit.height, c.height) << c.drawableWidth << "x" << c.drawableHeight;
    EXPECT_GE(fit.width, desktop::kReferenceWidth);
    EXPECT_GE(fit.height, desktop::kReferenceHeight);
    EXPECT_NEAR(static_cast<double>(fit.width) / fit.height,
                static_cast<double>(c.drawableWidth) / c.drawableHeight, 1e-3);
  }
}

TEST(ScreenFitTest, AMinimisedWindowStillHasAScreen) {
  const desktop::ScreenFit fit = desktop::FitScreen(0, 0);
  EXPECT_GT(fit.width, 0);
  EXPECT_GT(fit.height, 0);
}

}  // namespace
