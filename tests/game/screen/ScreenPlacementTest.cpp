// Placing canvas elements at screen points (money pop-ups, the tutorial's finger) on a scaled
// canvas: the pivot lands on the point whatever the scale.

#include <gtest/gtest.h>

#include "engine/EngineProbe.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "game/screen/ScreenPlacement.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using enginetest::EngineTest;

namespace {

// Sends three points through PlaceAt and back through PivotOnScreen on each of four portrait
// screen sizes, under one canvas whose scaler matches width and height at 0.5. Each size gets a
// fresh panel and pop-up.
class ScreenPlacementTest : public EngineTest {};

TEST_F(ScreenPlacementTest, APlacedElementsPivotLandsOnTheScreenPointAtAnyScale) {
  GameObject* canvas = world->CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
  for (const auto& [w, h] :
       {std::pair{1080, 2340}, std::pair{1080, 1920}, std::pair{1536, 2048}, std::pair{720, 1560}}) {
    world->SetScreen({w, h, {0, 0, static_cast<float>(w), static_cast<float>(h)}});
    RectTransform* panel = Element(*canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -60});
    // The pivot is well away from the rect's centre, 44 by 27 units at this size, so placing the
    // centre instead of the pivot would fail.
    RectTransform* popup =
        Element(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.8f}, {}, {220, 90});
    // Two opposite corners and a fractional point; rounding the latter to whole pixels would
    // exceed the 0.01 tolerance.
    for (const Vec2 at :
         {Vec2{0, 0}, Vec2{333.5f, 1200.25f}, Vec2{static_cast<float>(w), static_cast<float>(h)}}) {
      ScreenPlacement::PlaceAt(*popup, at);
      const Vec2 pivot = ScreenPlacement::PivotOnScreen(*popup);
      EXPECT_NEAR(pivot.x, at.x, 1e-2f) << w << "x" << h;
      EXPECT_NEAR(pivot.y, at.y, 1e-2f) << w << "x" << h;
    }
  }
}

}  // namespace
