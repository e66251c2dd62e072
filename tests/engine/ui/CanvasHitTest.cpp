/*
 * Checks which button a screen point hits when canvases and buttons overlap. The fixture lays out
 * overlapping buttons on three canvases, and each test passes the world's registry and a point to
 * engine::CanvasButtonAt. Creation order is part of the setup: canvases of equal sorting order,
 * and buttons within one canvas, are ranked by which came later. A test may add objects of its own
 * before asking, and these compete with the fixture's buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasHit.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class CanvasHitTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    world->SetScreen({1000, 2000, {0, 0, 1000, 2000}});
    // Made first but sorted above the rest.
    GameObject* top = Canvas("Top", 1);
    AddButton(*top, "Top", {0, 0}, {100, 100});
    GameObject* base = Canvas("Base", 0);
    // Covers x 300 to 700 and y 800 to 1200, so it lies beneath Top, Over and Later and answers
    // wherever they end.
    AddButton(*base, "Under", {0, 0}, {400, 400});
    AddButton(*base, "Over", {100, 0}, {100, 100});
    // Centred at (500, 500), clear of Under's lower edge at 800, so a hit there could come from
    // this button alone.
    AddButton(*base, "Off", {0, -500}, {100, 100})->SetEnabled(false);
    AddButton(*base, "Asleep", {0, 500}, {100, 100})->gameObject().SetActive(false);
    GameObject* later = Canvas("Later", 0);
    AddButton(*later, "Later", {-150, 0}, {100, 100});
  }

  GameObject* Canvas(const char* name, int order) {
    GameObject* o = world->CreateObject(name);
    o->AddComponent<engine::Canvas>()->sortingOrder = order;
    o->AddComponent<engine::RectTransform>();
    return o;
  }

  // Centred on the screen's centre (500, 1000) moved by `offset`.
  engine::Button* AddButton(GameObject& canvas, const char* name, Vec2 offset, Vec2 size) {
    GameObject* o = world->CreateObject(name, &canvas);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = offset;
    rect->sizeDelta = size;
    return o->AddComponent<engine::Button>();
  }
};

struct HitCase {
  const char* what;
  Vec2 at;
  const char* want;  // empty: no button
};

TEST_F(CanvasHitTest, AFingerPressesTheTopmostButtonUnderIt) {
  const std::vector<HitCase> cases = {
      {"a higher sorting order covers a canvas made later", {500, 1000}, "Top"},
      {"later in a canvas's hierarchy lies on top", {600, 1000}, "Over"},
      {"the rectangle's edges belong to it", {650, 1050}, "Over"},
      {"just past an edge is the button below", {651, 1000}, "Under"},
      {"of equal order the later canvas lies on top", {350, 1000}, "Later"},
      {"a disabled button is not pressed", {500, 500}, ""},
      {"a button of an inactive object is not pressed", {500, 1500}, ""},
      {"no button there", {10, 10}, ""},
  };
  for (const HitCase& c : cases) {
    engine::Button* got = engine::CanvasButtonAt(world->registry(), c.at);
    // A null result becomes an empty string, which lets the misses share the table with the hits.
    EXPECT_EQ(got ? got->gameObject().name : std::string(), c.want) << c.what;
  }
}

TEST_F(CanvasHitTest, ACanvasInsideAnotherDrawsAsPartOfIt) {
  // Its own high order does not lift it over the canvas that covers its parent's.
  GameObject* inner = Canvas("Inner", 9);
  // Base has order 0 and was made before Later, so Later wins at (350, 1000) unless Inner's own 9
  // counted.
  inner->transform.SetParent(&world->FindObject("Base")->transform);
  AddButton(*inner, "Inner", {-150, 0}, {20, 20});
  engine::Button* got = engine::CanvasButtonAt(world->registry(), {350, 1000});
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->gameObject().name, "Later");
}

TEST_F(CanvasHitTest, ATemplateIsNeverPressed) {
  GameObject* shape = world->CreateTemplate("Shape");
  shape->AddComponent<engine::Canvas>()->sortingOrder = 5;
  GameObject* button = world->CreateTemplate("Ghost", shape);
  auto* rect = button->AddComponent<engine::RectTransform>();
  // Centred at (500, 200), away from the fixture's buttons, so null can be expected.
  rect->anchoredPosition = {0, -800};
  rect->sizeDelta = {100, 100};
  button->AddComponent<engine::Button>();
  EXPECT_EQ(engine::CanvasButtonAt(world->registry(), {500, 200}), nullptr);
}

}  // namespace
