#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "game/GameScene.h"
#include "game/screen/Slider_LookAt.h"

namespace gametest {
namespace {

using engine::Quat;
using engine::Vec3;

// A unit at (2, 0, -4), turned and scaled, with its health bar placed under it at an offset of its
// own, as a unit template carries it.
class SliderLookAtTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    world->BeginBatch();
    unit = Object("Unit");
    unit->transform.localPosition = {2, 0, -4};
    unit->transform.localRotation = Quat::Euler(0, 40, 10);
    unit->transform.localScale = {2, 2, 2};
    bar = Object("Health Bar", unit);
    bar->transform.localPosition = {0, 1, 0.5f};
    // Under the unit's scale of 2 this makes a world scale of 1, the size the bar must keep after
    // detaching.
    bar->transform.localScale = {0.5f, 0.5f, 0.5f};
    bar->AddComponent<Slider_LookAt>();
    world->EndBatch();
  }

  engine::GameObject* unit = nullptr;
  engine::GameObject* bar = nullptr;
};

TEST_F(SliderLookAtTest, FromTheFirstFrameItHoversAboveItsUnitAtTheRootTiltedBy25Degrees) {
  Frames(1);
  EXPECT_EQ(bar->transform.parent(), nullptr);
  // The height is the unit's 0 plus 3.5. The bar's own offset of (0, 1, 0.5) plays no part, nor do
  // the unit's turn and scale.
  EXPECT_TRUE(Near(bar->transform.position(), {2, 3.5f, -4}));
  EXPECT_TRUE(SameRotation(bar->transform.rotation(), Quat::Euler(25, 0, 0)));
  // Detaching kept its world size.
  EXPECT_TRUE(Near(bar->transform.lossyScale(), {1, 1, 1}));
  EXPECT_EQ(unit->transform.childCount(), 0u);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(SliderLookAtTest, FollowsOnlyThePositionAndKeepsItsTilt) {
  Frames(1);
  unit->transform.localPosition = {-3, 1, 6};
  unit->transform.localRotation = Quat::Euler(30, 180, -45);
  Frames(1);
  EXPECT_TRUE(Near(bar->transform.position(), {-3, 4.5f, 6}));
  EXPECT_TRUE(SameRotation(bar->transform.rotation(), Quat::Euler(25, 0, 0)));

  for (int i = 1; i <= 5; ++i) {
    unit->transform.localPosition = {static_cast<float>(i), 0, 0};
    unit->transform.localRotation = Quat::Euler(0, 60.0f * static_cast<float>(i), 0);
    Frames(1);
    EXPECT_TRUE(Near(bar->transform.position(), {static_cast<float>(i), 3.5f, 0}));
    EXPECT_TRUE(SameRotation(bar->transform.rotation(), Quat::Euler(25, 0, 0)));
  }
}

// Whatever takes the unit away (a level left while it hatched or fought), its bar goes with it: it
// is hidden in the first frame that finds the unit gone, so no frame draws it over nothing, and
// destroyed at that frame's end.
TEST_F(SliderLookAtTest, OnceTheUnitIsGoneTheBarIsHiddenAndDestroyed) {
  Frames(1);
  unit->transform.localPosition = {7, 0, 1};
  Frames(1);
  world->DestroyImmediate(unit);
  ASSERT_TRUE(bar->alive());
  EXPECT_TRUE(bar->activeSelf());
  engine::Handle<engine::GameObject> kept = bar;
  Frames(1);
  EXPECT_FALSE(kept);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(SliderLookAtTest, ABarPlacedAtTheRootStaysPut) {
  world->BeginBatch();
  engine::GameObject* loose = Object("Loose Bar");
  loose->transform.localPosition = {1, 2, 3};
  loose->AddComponent<Slider_LookAt>();
  world->EndBatch();
  // With no parent there is nothing to follow, so the position stays, yet the tilt is still
  // applied.
  Frames(3);
  EXPECT_TRUE(Near(loose->transform.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(loose->transform.rotation(), Quat::Euler(25, 0, 0)));
  EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace gametest
