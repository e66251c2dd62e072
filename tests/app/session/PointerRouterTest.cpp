// Which presses the canvas's buttons take and which reach the 3D scene.

#include <gtest/gtest.h>

#include <sstream>

#include "app/session/PointerRouter.h"
#include "app/session/Runner.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "support/WorldFixture.h"

namespace {

using desktop::PointerRouter;

// A screen of 1000 x 2000 with one canvas over all of it.
class PointerRouterTest : public support::WorldFixture {
 protected:
  // Anchors at 0 and 1 with no extra size stretch the rectangle over the whole screen, so the
  // buttons placed on it can use plain screen pixels.
  PointerRouterTest() {
    world->SetScreen({1000, 2000, {0, 0, 1000, 2000}});
    canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* r = canvas->AddComponent<engine::RectTransform>();
    r->anchorMin = {0, 0}, r->anchorMax = {1, 1}, r->sizeDelta = {0, 0};
  }
  // A button centred at (x, y) screen pixels, 200 x 100, counting its clicks.
  engine::Button* Add(const char* name, float x, float y, int& clicks, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = world->CreateObject(name, parent ? parent : canvas);
    auto* r = o->AddComponent<engine::RectTransform>();
    // Both anchors sit on the canvas's origin corner, so the position counts from there: a button
    // at (500, 500) covers 400 to 600 in x and 450 to 550 in y.
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = {x, y};
    r->sizeDelta = {200, 100};
    auto* b = o->AddComponent<engine::Button>();
    // The listener keeps a reference to the caller's counter, which must therefore outlive the
    // last press that can reach this button.
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }

  engine::GameObject* canvas = nullptr;
};

TEST_F(PointerRouterTest, APressOnAButtonClicksItOnceAndTheSceneNeverSeesThePointerDown) {
  int clicks = 0;
  Add("Play", 500, 500, clicks);
  PointerRouter pointer;
  pointer.Press(*world, {520, 480});
  // Checked before a step has run: the click happens inside Press, not at the next frame.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(pointer.capturedByCanvas());
  // The first point is on the button, the second far outside it. The capture is decided at the
  // press and holds wherever the pointer goes, so the world must see nothing at either.
  for (engine::Vec2 at : {engine::Vec2{520, 480}, engine::Vec2{900, 1500}}) {
    pointer.Move(at);
    pointer.Report(*world);
    world->Step(1.0 / 60);
    EXPECT_FALSE(world->pointer().held);
    EXPECT_FALSE(world->pointer().pressedThisFrame);
  }
  pointer.Release({900, 1500});
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_FALSE(world->pointer().releasedThisFrame);
  EXPECT_EQ(clicks, 1) << "holding and releasing clicks nothing more";
}

TEST_F(PointerRouterTest, APressBesideEveryButtonGoesToTheSceneWithItsDragAndRelease) {
  int clicks = 0;
  Add("Play", 500, 500, clicks);
  PointerRouter pointer;
  // The button ends at y = 550, so this point is 150 pixels clear of it.
  pointer.Press(*world, {500, 700});
  EXPECT_FALSE(pointer.capturedByCanvas());
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_TRUE(world->pointer().pressedThisFrame);
  EXPECT_EQ(world->pointer().position, (engine::Vec2{500, 700}));
  pointer.Move({510, 520});  // over the button now: a drag that began on the board stays the board's
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_TRUE(world->pointer().held);
  pointer.Release({510, 520});
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_TRUE(world->pointer().releasedThisFrame);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRouterTest, AClickQuickerThanAFrameIsAPressInOneFrameAndAReleaseInTheNext) {
  PointerRouter pointer;
  pointer.Press(*world, {300, 900});
  pointer.Release({300, 900});
  // Press and release both came before this first report. The router has to spread them over two
  // reports, or a step would see the pointer already up and miss the press.
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_TRUE(world->pointer().pressedThisFrame);
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_TRUE(world->pointer().releasedThisFrame);
  EXPECT_FALSE(pointer.held());
}

// Under covers x from 400 to 600 and Over from 450 to 650, so 530 lies in both and 420 in Under
// alone. Hidden is added last, right on top of Under, and would win at 530 if inactive objects
// counted.
TEST_F(PointerRouterTest, TheTopmostButtonTakesThePressAndHiddenOnesTakeNone) {
  int under = 0, over = 0, hidden = 0;
  Add("Under", 500, 500, under);
  engine::Button* top = Add("Over", 550, 500, over);
  engine::Button* gone = Add("Hidden", 500, 500, hidden);
  gone->gameObject().SetActive(false);
  EXPECT_EQ(PointerRouter::ButtonAt(*world, {530, 500}), top);
  EXPECT_EQ(PointerRouter::ButtonAt(*world, {420, 500})->gameObject().name, "Under");
  EXPECT_EQ(PointerRouter::ButtonAt(*world, {500, 900}), nullptr);
  PointerRouter pointer;
  pointer.Press(*world, {530, 500});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(pointer.heldButton(), top);
}

// Front is created before Behind at the same spot, so creation order alone would pick Behind. The
// sorting orders, 5 against 1, must decide first.
TEST_F(PointerRouterTest, AHigherCanvasCoversALowerOneWhereverItComesInTheScene) {
  canvas->GetComponent<engine::Canvas>()->sortingOrder = 5;
  engine::GameObject* back = world->CreateObject("Back Canvas");
  back->AddComponent<engine::Canvas>()->sortingOrder = 1;
  int front = 0, behind = 0;
  engine::Button* high = Add("Front", 500, 500, front);
  Add("Behind", 500, 500, behind, back);
  EXPECT_EQ(PointerRouter::ButtonAt(*world, {500, 500}), high);
}

// The press is swallowed, not passed on: the locked button runs no listener, yet the scene sees no
// pointer held.
TEST_F(PointerRouterTest, AButtonThatCannotBePressedStillKeepsThePressFromTheScene) {
  int clicks = 0;
  Add("Locked", 500, 500, clicks)->interactable = false;
  PointerRouter pointer;
  pointer.Press(*world, {500, 500});
  pointer.Report(*world);
  world->Step(1.0 / 60);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(world->pointer().held);
}

TEST_F(PointerRouterTest, PressingTheGamesPlayButtonStartsTheLevel) {
  // The game's own world, booted by the runner, takes the place of the fixture's.
  world.reset();
  // Declared ahead of the runner, so the trace stream it was given is destroyed after it.
  std::ostringstream trace, diagnostics;
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  options.memory = true;
  headless::Runner runner(options, trace);
  ASSERT_EQ(runner.RunScript("boot SampleScene\nframes 1\n", diagnostics), headless::kOk)
      << diagnostics.str();
  engine::World& game = *runner.world();
  engine::GameObject* play = nullptr;
  // The name alone is not enough, since an inactive object of that name could not take the press.
  game.ForEachObject([&](engine::GameObject& o) {
    if (o.name == "Start Button" && o.activeInHierarchy()) play = &o;
  });
  ASSERT_NE(play, nullptr);
  const engine::Vec2 centre = play->GetComponent<engine::RectTransform>()->ScreenCenter();
  // Makes sure nothing covers the button at its centre; otherwise the press below would go
  // elsewhere and the last check would fail for an unrelated reason.
  ASSERT_EQ(PointerRouter::ButtonAt(game, centre), play->GetComponent<engine::Button>());
  PointerRouter pointer;
  pointer.Press(game, centre);
  pointer.Report(game);
  game.Step(1.0 / 60);
  EXPECT_FALSE(play->activeInHierarchy()) << "the main menu closes once the level starts";
}

}  // namespace
