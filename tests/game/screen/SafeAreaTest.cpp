/*
 * Checks that SafeArea sets a panel's anchors to the screen's safe rectangle, as fractions of the
 * screen's width and height. A test sets the world's screen first and then builds a panel in a
 * batch; the fitting happens as the batch ends, without a frame being stepped. Offsets, size and
 * pivot must come through untouched, a later screen change must not move a fitted panel, and an
 * object without a rect transform is left alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/GameScene.h"
#include "game/screen/SafeArea.h"

namespace gametest {
namespace {

// Six decimal places.
constexpr float kPlaces = 5e-7f;

// The screen is given as width, height and the safe rectangle as x, y, width, height, all in
// pixels; the anchors are what the panel should end up with.
struct SafeCase {
  const char* name;
  engine::ScreenState screen;
  engine::Vec2 anchorMin;
  engine::Vec2 anchorMax;
  friend void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }
};

class SafeAreaTest : public GameTest {
 protected:
  // A panel with offsets of its own; the fitting is added first, so it relies on the batch to see
  // the rect transform.
  engine::RectTransform* Panel(engine::GameObject* parent = nullptr) {
    world->BeginBatch();
    engine::GameObject* o = Object("Safe Panel", parent);
    o->AddComponent<SafeArea>();
    auto* rect = o->AddComponent<engine::RectTransform>();
    // Offsets, size and pivot are all set to unusual values, so a fitting that reset one of them
    // would be noticed.
    rect->anchoredPosition = {12, -7};
    rect->sizeDelta = {-20, -40};
    rect->pivot = {0.25f, 0.75f};
    world->EndBatch();
    return rect;
  }
};

class SafeAreaCaseTest : public SafeAreaTest, public testing::WithParamInterface<SafeCase> {};

TEST_P(SafeAreaCaseTest, AnchorsTheSafeRectangleAsFractionsOfTheScreenAtCreation) {
  world->SetScreen(GetParam().screen);
  engine::RectTransform* rect = Panel();
  // The expected fractions are rounded to six places, so the tolerance is half a unit of the
  // sixth: 66 / 2340 is 0.02820513, within 5e-7 of 0.028205.
  EXPECT_NEAR(rect->anchorMin.x, GetParam().anchorMin.x, kPlaces);
  EXPECT_NEAR(rect->anchorMin.y, GetParam().anchorMin.y, kPlaces);
  EXPECT_NEAR(rect->anchorMax.x, GetParam().anchorMax.x, kPlaces);
  EXPECT_NEAR(rect->anchorMax.y, GetParam().anchorMax.y, kPlaces);
  // The offsets are the scene's.
  EXPECT_EQ(rect->anchoredPosition, (engine::Vec2{12, -7}));
  EXPECT_EQ(rect->sizeDelta, (engine::Vec2{-20, -40}));
  EXPECT_EQ(rect->pivot, (engine::Vec2{0.25f, 0.75f}));
  EXPECT_TRUE(log.errors().empty());
}

// The minimum is the rectangle's origin over the screen's size, the maximum its origin plus its
// size over the same. InsetOnAllSides gives 50 / 1000 = 0.05 and 100 / 2000 = 0.05, then (50 +
// 900) / 1000 = 0.95 and (100 + 1700) / 2000 = 0.9.
INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaCaseTest,
    testing::Values(
        SafeCase{"PortraitNotch", {1080, 2340, {0, 66, 1080, 2208}}, {0, 0.028205f}, {1, 0.971795f}},
        SafeCase{
            "LandscapeNotch", {2340, 1080, {132, 63, 2076, 1017}}, {0.056410f, 0.058333f}, {0.943590f, 1}},
        SafeCase{"InsetOnAllSides", {1000, 2000, {50, 100, 900, 1700}}, {0.05f, 0.05f}, {0.95f, 0.9f}},
        SafeCase{"WholeScreen", {1170, 2532, {0, 0, 1170, 2532}}, {0, 0}, {1, 1}}),
    [](const testing::TestParamInfo<SafeCase>& tested) { return std::string(tested.param.name); });

TEST_F(SafeAreaTest, WithoutARectTransformNothingHappens) {
  world->SetScreen({1080, 2340, {0, 66, 1080, 2208}});
  world->BeginBatch();
  engine::GameObject* o = Object("Plain");
  o->AddComponent<SafeArea>();
  // A rect transform further down is not the fitting's own.
  auto* childRect = Object("Child", o)->AddComponent<engine::RectTransform>();
  world->EndBatch();
  Frames(2);
  EXPECT_EQ(childRect->anchorMin, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(childRect->anchorMax, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(SafeAreaTest, ALaterScreenChangeDoesNotRefitThePanel) {
  world->SetScreen({1080, 2340, {0, 66, 1080, 2208}});
  engine::RectTransform* rect = Panel();
  // Every value differs from the first screen's, so a refit in the frames that follow would move
  // the anchors.
  world->SetScreen({2340, 1080, {132, 63, 2076, 1017}});
  Frames(3);
  EXPECT_NEAR(rect->anchorMin.x, 0, kPlaces);
  EXPECT_NEAR(rect->anchorMin.y, 0.028205f, kPlaces);
  EXPECT_NEAR(rect->anchorMax.x, 1, kPlaces);
  EXPECT_NEAR(rect->anchorMax.y, 0.971795f, kPlaces);
}

TEST_F(SafeAreaTest, EachPanelIsFittedToTheScreenOfItsCreation) {
  world->SetScreen({1080, 2340, {0, 66, 1080, 2208}});
  engine::RectTransform* first = Panel();
  world->SetScreen({1000, 2000, {50, 100, 900, 1700}});
  engine::RectTransform* second = Panel();
  // Checked after the second panel exists, so fitting that one must not have touched the first.
  EXPECT_NEAR(first->anchorMin.y, 0.028205f, kPlaces);
  EXPECT_NEAR(second->anchorMin.x, 0.05f, kPlaces);
  EXPECT_NEAR(second->anchorMax.y, 0.9f, kPlaces);
}

}  // namespace
}  // namespace gametest
