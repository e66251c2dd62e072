// The canvas scaler: how many pixels a canvas unit is on a given screen, the layout under it, and
// the reference screen's exact sameness.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineProbe.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

using engine::CanvasScaler;
using engine::GameObject;
using engine::RectTransform;
using engine::ScreenRect;
using engine::Vec2;
using enginetest::EngineTest;

namespace {

TEST(CanvasScaler, TheScaleBlendsTheWidthsRatioAndTheHeightsInLogSpace) {
  struct Case {
    const char* what;
    int width, height;
    float match;
    float want;
  };
  const Case cases[] = {
      {"the reference itself, by width", 1080, 2340, 0, 1},
      {"the reference itself, by height", 1080, 2340, 1, 1},
      {"the reference itself, half way", 1080, 2340, 0.5f, 1},
      {"half the pixels, any match", 540, 1170, 0.3f, 0.5f},
      {"a 9:16 phone by width", 1080, 1920, 0, 1},
      {"a 9:16 phone by height", 1080, 1920, 1, 1920.0f / 2340},
      {"a 3:4 tablet half way", 1536, 2048, 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 2340)},
      {"twice as wide and half as high, half way: the ratios cancel", 2160, 1170, 0.5f, 1},
      {"a match past the ends is the end", 1080, 1920, 7, 1920.0f / 2340},
      {"a match below nothing is nothing", 1536, 2048, -2, 1536.0f / 1080},
  };
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.Scale(c.width, c.height), c.want, 1e-5f) << c.what;
  }
  // Exactly 1 on the reference, so that a layout made for it comes out to the bit.
  CanvasScaler scaler;
  scaler.matchWidthOrHeight = 0.5f;
  EXPECT_EQ(scaler.Scale(1080, 2340), 1.0f);
}

TEST(CanvasScaler, NoSizeOnEitherSideDrawsUnscaled) {
  CanvasScaler scaler;
  EXPECT_EQ(scaler.Scale(0, 2340), 1.0f);
  EXPECT_EQ(scaler.Scale(1080, -1), 1.0f);
  scaler.referenceResolution = {0, 2340};
  EXPECT_EQ(scaler.Scale(1080, 2340), 1.0f);
}

class CanvasScalerLayoutTest : public EngineTest {
 protected:
  GameObject* Canvas(float match) {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    scaler_ = canvas->AddComponent<CanvasScaler>();
    scaler_->matchWidthOrHeight = match;
    return canvas;
  }
  void Screen(int w, int h) {
    world->SetScreen({w, h, {0, 0, static_cast<float>(w), static_cast<float>(h)}});
  }
  CanvasScaler* scaler_ = nullptr;
};

void ExpectRect(const ScreenRect& got, const ScreenRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST_F(CanvasScalerLayoutTest, OffsetsAndSizesAreCanvasUnitsWhileAnchorsFollowTheScreen) {
  GameObject* canvas = Canvas(1);
  // A HUD corner panel and a bottom strip, on a screen of half the reference's height: 0.5 px a unit.
  Screen(1080, 1170);
  RectTransform* corner = Element(*canvas, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 110});
  RectTransform* strip = Element(*canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-80, 40});
  ExpectRect(corner->ScreenRectangle(), {10, 1170 - 15 - 55, 150, 55});
  ExpectRect(strip->ScreenRectangle(), {20, 50, 1040, 20});
  EXPECT_FLOAT_EQ(corner->CanvasScale(), 0.5f);
  // A child's offsets are in the same units, inside its scaled parent.
  RectTransform* inner = Element(corner->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50});
  ExpectRect(inner->ScreenRectangle(), {160 - 5 - 50, 1100 + 5, 50, 25});
  // A disabled scaler, or none, draws the canvas in pixels.
  scaler_->SetEnabled(false);
  ExpectRect(corner->ScreenRectangle(), {20, 1170 - 30 - 110, 300, 110});
}

TEST_F(CanvasScalerLayoutTest, OnTheReferenceScreenTheLayoutIsTheUnscaledOneToTheBit) {
  GameObject* scaled = Canvas(0.5f);
  GameObject* plain = world->CreateObject("Plain");
  plain->AddComponent<engine::Canvas>();
  Screen(1080, 2340);
  const struct {
    Vec2 amin, amax, pivot, pos, size;
  } layouts[] = {
      {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {20, -110}, {360, 110}},
      {{0, 0}, {0, 0}, {0.5f, 0.5f}, {150.3f, 150.7f}, {220, 140}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-28, -8}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.1f, -200.9f}, {560.3f, 170}},
  };
  for (const auto& l : layouts) {
    const ScreenRect a = Element(*scaled, l.amin, l.amax, l.pivot, l.pos, l.size)->ScreenRectangle();
    const ScreenRect b = Element(*plain, l.amin, l.amax, l.pivot, l.pos, l.size)->ScreenRectangle();
    EXPECT_EQ(a, b);
  }
}

}  // namespace
