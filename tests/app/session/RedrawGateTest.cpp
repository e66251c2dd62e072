// The redraw gate on the game's own main menu: idle, it stops drawing while the game clock runs;
// each kind of change the renderer would show draws again; motions on a clock draw while their
// clock runs, and one-off motions until they are over.

#include "app/session/RedrawGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/session/Runner.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"

namespace desktop {
namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kWidth = 540, kHeight = 1170;

class RedrawGateTest : public ::testing::Test {
 public:
  void SetUp() override { Boot("boot SampleScene\nframes 1\n"); }
  void Boot(const std::string& script) {
    headless::RunOptions options;
    options.assetsDir = MM_ASSETS_DIR;
    options.memory = true;
    runner.reset();
    runner = std::make_unique<headless::Runner>(options, trace);
    ASSERT_EQ(runner->RunScript(script, diagnostics), headless::kOk) << diagnostics.str() << trace.str();
    world = runner->world();
    ASSERT_NE(world, nullptr);
  }

  // Runs a frame and asks the gate, as the front ends do.
  bool Frame(const RedrawGate::Extras& input = {}, int width = kWidth) {
    world->Step(kStep);
    return gate.ShouldDraw(*world, width, kHeight, input);
  }
  // Frames drawn of the next `frames`.
  int DrawnOf(int frames) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) drawn += Frame() ? 1 : 0;
    return drawn;
  }
  // Past every one-off motion started so far, and the frames a busy spell may add (a change the
  // game undoes the next frame is two changes in a row): the menu is still again.
  void Settle() {
    DrawnOf(static_cast<int>(RedrawGate::kSettleSeconds / kStep) + 2 + RedrawGate::kReadOneIn);
  }

  template <class T>
  T* First(const std::function<bool(const engine::GameObject&)>& wanted = nullptr) {
    T* found = nullptr;
    world->ForEachObject([&](engine::GameObject& o) {
      if (!found && o.activeInHierarchy() && (!wanted || wanted(o)))
        if (T* c = o.GetComponent<T>(); c && c->enabled()) found = c;
    });
    return found;
  }

  std::ostringstream trace, diagnostics;
  std::unique_ptr<headless::Runner> runner;
  engine::World* world = nullptr;
  RedrawGate gate;
};

TEST_F(RedrawGateTest, TheIdleMenuIsDrawnOnceWhileItsClockRuns) {
  EXPECT_TRUE(Frame()) << "the first frame is always drawn";
  Settle();
  const double before = world->time();
  EXPECT_EQ(DrawnOf(120), 0);
  EXPECT_GT(world->time(), before + 1.9) << "the game clock ran on";
  EXPECT_GT(gate.skipped(), 120u);
  gate.Invalidate();
  EXPECT_TRUE(Frame()) << "an exposed window draws again";
  EXPECT_FALSE(Frame());
}

// Screens a player leaves standing: once their motions are over, a paused match draws nothing while
// the unscaled clock runs on; the lost level's panel draws every frame, its units bobbing where
// they stand.
TEST_F(RedrawGateTest, APausedMatchIdlesAndALostLevelsUnitsStillMove) {
  const std::string pastTheLessons =
      "pref tutorialBuyIndex 1\npref tutorialBuyIndexDouble 1\npref tutorialMergeIndex 1\n"
      "pref tutorialRoadIndex 1\npref tutorialUpgradeIndex 1\n";
  struct Case {
    const char* what;
    std::string script;
    int drawn;  // of 120 frames
  };
  const Case cases[] = {
      {"a new player's first level paused",
       "boot SampleScene\nframes 1\nclick \"Start Button\"\nframes 30\nclick \"Pause Button\"\nframes "
       "2\nexpect panels.pause == true\n",
       0},
      {"a match paused with a unit on its way",
       pastTheLessons + "boot SampleScene\nframes 1\nclick \"Start Button\"\nframes 2\ntap area 0\ndrag area "
                        "0 road 0\nframes 60\n"
                        "click \"Pause Button\"\nframes 2\nexpect panels.pause == true\n",
       0},
      {"the lost level's panel",
       pastTheLessons + "boot SampleScene\nframes 1\nclick \"Start Button\"\nuntil state == LevelFailed 60\n",
       120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot(c.script);
    gate = RedrawGate();
    Settle();
    Settle();
    EXPECT_EQ(DrawnOf(120), c.drawn);
  }
}

TEST_F(RedrawGateTest, EachChangeTheRendererShowsIsDrawn) {
  struct Case {
    const char* what;
    std::function<void(RedrawGateTest&)> change;
  };
  const Case cases[] = {
      {"a text", [](RedrawGateTest& t) { t.First<engine::Text>()->text += "!"; }},
      {"a text's colour",
       [](RedrawGateTest& t) {
         engine::Color& c = t.First<engine::Text>()->color;
         c.r = c.r > 0.5f ? 0.25f : 0.75f;
       }},
      {"an image's colour",
       [](RedrawGateTest& t) {
         engine::Color& c = t.First<engine::Image>()->color;
         c.g = c.g > 0.5f ? 0.25f : 0.75f;
       }},
      {"a bar's fill",
       [](RedrawGateTest& t) {
         engine::Image* image = t.First<engine::Image>();
         image->SetFillAmount(image->fillAmount() > 0.5f ? 0.25f : 0.75f);
       }},
      {"a model's colour",
       [](RedrawGateTest& t) {
         engine::Color& c = t.First<engine::MeshRenderer>()->materials[0].color;
         c.b = c.b > 0.5f ? 0.25f : 0.75f;
       }},
      {"an object moved",
       [](RedrawGateTest& t) {
         engine::Transform& at = t.First<engine::MeshRenderer>()->gameObject().transform;
         at.localPosition = engine::Vec3(at.localPosition) + engine::Vec3{0, 0.001f, 0};
       }},
      {"an object hidden",
       [](RedrawGateTest& t) { t.First<engine::Button>()->gameObject().SetActive(false); }},
      {"a component switched off", [](RedrawGateTest& t) { t.First<engine::Image>()->SetEnabled(false); }},
      {"the camera turned",
       [](RedrawGateTest&) {
         engine::Transform& at = engine::Camera::main()->transform();
         at.localRotation = engine::Quat(at.localRotation) * engine::Quat::AngleAxis(1, {0, 1, 0});
       }},
      {"the screen",
       [](RedrawGateTest& t) {
         t.world->SetScreen({kWidth, kHeight - 10, {0, 0, kWidth, kHeight - 10}});
       }},
      {"an animator's value",
       [](RedrawGateTest& t) {
         t.First<engine::MeshRenderer>()->gameObject().AddComponent<engine::Animator>()->SetTrigger("x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    gate = RedrawGate();
    Settle();
    ASSERT_FALSE(Frame());
    // After the frame, before the drawing: some of these the game sets again every frame.
    world->Step(kStep);
    c.change(*this);
    EXPECT_TRUE(gate.ShouldDraw(*world, kWidth, kHeight, RedrawGate::Extras{}));
    Settle();
    EXPECT_FALSE(Frame()) << "still again once its motions are over";
  }
}

TEST_F(RedrawGateTest, WhatTheFrontEndAddsIsPartOfThePicture) {
  Settle();
  ASSERT_FALSE(Frame());
  EXPECT_TRUE(Frame({}, kWidth + 2)) << "another buffer size";
  Settle();
  RedrawGate::Extras held;
  held.pressedButton = First<engine::Button>();
  EXPECT_TRUE(Frame(held)) << "a button held down";
  EXPECT_FALSE(Frame(held));
  EXPECT_TRUE(Frame()) << "and let go";
}

TEST_F(RedrawGateTest, MotionsOnAClockDrawWhileTheirClockRuns) {
  Settle();
  engine::Animator* walker = First<engine::MeshRenderer>()->gameObject().AddComponent<engine::Animator>();
  walker->controller = "creature";
  walker->SetBool("move", true);
  Frame();
  Settle();
  EXPECT_EQ(DrawnOf(30), 30) << "a walk moves every frame of the game clock";
  world->SetTimeScale(0);
  Frame();
  EXPECT_EQ(DrawnOf(30), 0) << "and stands while the game waits";
  // A lesson's finger taps on the unscaled clock, even while the game waits.
  walker->SetBool("move", false);
  walker->SetBool("isTapTap", true);
  Frame();
  EXPECT_EQ(DrawnOf(30), 30);
}

TEST_F(RedrawGateTest, AOneOffMotionIsDrawnUntilItIsOver) {
  Settle();
  engine::Animator* unit = First<engine::MeshRenderer>()->gameObject().AddComponent<engine::Animator>();
  unit->controller = "creature";
  unit->SetTrigger("die");
  const double fell = world->time();
  EXPECT_TRUE(Frame());
  // Every frame until the fall, the rest and the fade are over, then none.
  int drawn = 1;
  while (Frame()) ++drawn;
  EXPECT_GE(world->time() - fell, render::Motion::kFadeAfter + render::Motion::kFadeSeconds);
  EXPECT_NEAR(drawn, RedrawGate::kSettleSeconds / kStep, 2);
  EXPECT_EQ(DrawnOf(60), 0);
}

// A gate that leaves busy frames unread draws every frame one that reads every frame draws, and
// at most readOneIn frames more after a busy spell: spells of moves every frame, moves there and
// back, one-off motions and still frames, in a fixed random order.
TEST_F(RedrawGateTest, LeavingBusyFramesUnreadDrawsAllThatReadingDraws) {
  Settle();
  RedrawGate every(1), busy;
  engine::Transform& moved = First<engine::MeshRenderer>()->gameObject().transform;
  engine::Animator* unit = First<engine::MeshRenderer>()->gameObject().AddComponent<engine::Animator>();
  unit->controller = "creature";
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int lastDrawnByEvery = -1000, frame = 0, extra = 0;
  for (int spell = 0; spell < 60; ++spell) {
    const std::uint32_t kind = next(4), frames = 1 + next(150);
    for (std::uint32_t f = 0; f < frames; ++f, ++frame) {
      world->Step(kStep);
      const engine::Vec3 at = moved.localPosition;
      if (kind == 0) moved.localPosition = at + engine::Vec3{0, 0.001f, 0};  // a move every frame
      if (kind == 1)
        moved.localPosition = at + engine::Vec3{0, f % 2 ? -0.001f : 0.001f, 0};  // there and back
      if (kind == 2 && f == 0) unit->SetTrigger("die");  // one change, a motion after it
      const bool byEvery = every.ShouldDraw(*world, kWidth, kHeight, RedrawGate::Extras{});
      const bool byBusy = busy.ShouldDraw(*world, kWidth, kHeight, RedrawGate::Extras{});
      ASSERT_TRUE(byBusy || !byEvery) << "frame " << frame << ": a frame reading draws is drawn";
      if (byBusy && !byEvery) {
        ++extra;
        EXPECT_LE(frame - lastDrawnByEvery, RedrawGate::kReadOneIn) << "frame " << frame;
      }
      if (byEvery) lastDrawnByEvery = frame;
    }
  }
  EXPECT_GT(busy.unread(), busy.drawn() / 3) << "most busy frames are not read";
  EXPECT_LT(extra, 60 * RedrawGate::kReadOneIn);
  EXPECT_EQ(every.unread(), 0u);
}

}  // namespace
}  // namespace desktop
