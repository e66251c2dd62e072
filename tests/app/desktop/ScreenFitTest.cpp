// The screen the world is told about for a window's drawable size: the drawable itself, since the
// canvases scale themselves.

#include <gtest/gtest.h>

#include "app/desktop/ScreenFit.h"

namespace {

TEST(ScreenFitTest, TheWorldsScreenIsTheDrawablePixelForPixel) {
  const struct {
    int width, height;
  } cases[] = {
      {540, 1170},   // the default window
      {1080, 2340},  // the phone the canvases are laid out for
      {1080, 1920},  // a 9:16 phone
      {1536, 2048},  // a 3:4 tablet
      {1600, 900},   // landscape
  };
  for (const auto& c : cases) {
    const desktop::ScreenFit fit = desktop::FitScreen(c.width, c.height);
    EXPECT_EQ(fit.width, c.width) << c.width << "x" << c.height;
    EXPECT_EQ(fit.height, c.height) << c.width << "x" << c.height;
    EXPECT_EQ(fit.scale, 1.0f);
  }
}

TEST(ScreenFitTest, AMinimisedWindowStillHasAScreen) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 500}, std::pair{-3, 7}}) {
    const desktop::ScreenFit fit = desktop::FitScreen(w, h);
    EXPECT_GT(fit.width, 0);
    EXPECT_GT(fit.height, 0);
  }
}

}  // namespace
