// The screen the world is told about for a window's drawable size: the drawable itself up to 3:4
// wide, since the canvases scale themselves; a 9:16 column of the full height on a wider one.

#include <gtest/gtest.h>

#include <string>

#include "app/session/ScreenFit.h"

namespace {

TEST(ScreenFitTest, UpToThreeByFourTheWorldsScreenIsTheDrawablePixelForPixel) {
  const struct {
    int width, height;
  } cases[] = {
      {540, 1170},   // the default window
      {1080, 2340},  // the phone the canvases are laid out for
      {1080, 1920},  // a 9:16 phone
      {1536, 2048},  // a 3:4 tablet
      {768, 1024},   // the same at a pixel ratio of 1
  };
  for (const auto& c : cases) {
    const desktop::ScreenFit fit = desktop::FitScreen(c.width, c.height);
    EXPECT_EQ(fit.width, c.width) << c.width << "x" << c.height;
    EXPECT_EQ(fit.height, c.height) << c.width << "x" << c.height;
    EXPECT_EQ(fit.scale, 1.0f);
    EXPECT_EQ(fit.x, 0);
    EXPECT_EQ(fit.y, 0);
    EXPECT_FALSE(fit.Pillarboxed());
  }
}

TEST(ScreenFitTest, AWiderScreenShowsAPortraitColumnInTheMiddle) {
  const struct {
    int width, height;
    int column, x;
  } cases[] = {
      {1280, 720, 405, 437},   // a laptop
      {1920, 1080, 608, 656},  // a monitor
      {1024, 768, 432, 296},   // a tablet on its side
      {1000, 1000, 563, 218},  // square
      {769, 1024, 576, 96},    // just wider than 3:4
      {300, 1000, 300, 0},     // never wider than the drawable
  };
  for (const auto& c : cases) {
    const desktop::ScreenFit fit = desktop::FitScreen(c.width, c.height);
    const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(fit.width, c.column) << where;
    EXPECT_EQ(fit.height, c.height) << where;
    EXPECT_EQ(fit.x, c.x) << where;
    EXPECT_EQ(fit.drawableWidth, c.width) << where;
  }
}

TEST(ScreenFitTest, PointsOfTheDrawableMapIntoTheColumn) {
  const desktop::ScreenFit fit = desktop::FitScreen(1280, 720);
  // The drawable's top left of the column is the world's top left; its bottom right the world's.
  const engine::Vec2 topLeft = fit.ToWorld(437, 0), bottomRight = fit.ToWorld(437 + 405, 720);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, 720);
  EXPECT_FLOAT_EQ(bottomRight.x, 405);
  EXPECT_FLOAT_EQ(bottomRight.y, 0);
  EXPECT_TRUE(fit.Shows(fit.ToWorld(640, 360)));
  EXPECT_FALSE(fit.Shows(fit.ToWorld(100, 360))) << "the left side";
  EXPECT_FALSE(fit.Shows(fit.ToWorld(1200, 360))) << "the right side";
}

TEST(ScreenFitTest, AMinimisedWindowStillHasAScreen) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 500}, std::pair{-3, 7}}) {
    const desktop::ScreenFit fit = desktop::FitScreen(w, h);
    EXPECT_GT(fit.width, 0);
    EXPECT_GT(fit.height, 0);
  }
}

}  // namespace
