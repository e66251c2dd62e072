// How animator values move a model: the pose the renderer adds on top of the object's placement,
// by the motions of its controller's style (the default content's, or a unit's made here).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "render/Motion.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using render::Motion;
using render::MotionStyle;
using render::MotionStyles;
using render::Pose;

// Every motion a fighter can have, on parameters of the test's own naming: what an animator
// without a controller moves by here.
const MotionStyle kUnit{.fallOn = "die",
                        .lungeOn = "attack",
                        .walkWhile = "move",
                        .waveWhile = "gameOver",
                        .tapWhile = "isTapTap"};

// Each test gets a fixture of its own and so starts with no animator known. Animators from Unit()
// have no controller and move by kUnit, while those from Look() move by the styles in the default
// content's file.
class MotionTest : public support::WorldFixture {
 protected:
  // Remembers each animator from frame to frame, so the calls of At and With within a test are
  // successive frames of one run, not separate samples.
  Motion motion;
  const MotionStyles content = MotionStyles::Read(std::filesystem::path(MM_ASSETS_DIR) / "Motions.json");
  const MotionStyle& StyleOf(const engine::Animator& a) const {
    return a.controller.empty() ? kUnit : content.Of(a.controller);
  }
  engine::Animator* Unit() { return world->CreateObject("Unit")->AddComponent<engine::Animator>(); }
  // One whole frame in which only `a` is drawn. Any other animator known until then is left out of
  // that frame and so forgotten, which is why tests with two of them use With.
  Pose At(double time, const engine::Animator& a, float height = 0) {
    motion.BeginFrame(time, time);
    const Pose p = motion.PoseOf(a, StyleOf(a), height);
    motion.EndFrame();
    return p;
  }
  engine::Animator* Look(const char* controller) {
    engine::Animator* a = Unit();
    a->controller = controller;
    return a;
  }
  // A frame that draws `a` with `b` (if given), so that both stay known.
  Pose With(double time, const engine::Animator& a, const engine::Animator* b, float height = 0) {
    motion.BeginFrame(time, time);
    // The pose is thrown away; asking for it is what counts `b` as drawn in this frame.
    if (b) motion.PoseOf(*b, StyleOf(*b));
    const Pose p = motion.PoseOf(a, StyleOf(a), height);
    motion.EndFrame();
    return p;
  }
};

// The size of the turn in degrees, whichever way it goes, so a sway to the left and one to the
// right read alike.
float AngleOf(const engine::Quat& q) {
  return engine::Quat::Angle(q, engine::Quat{});
}

TEST_F(MotionTest, AnAnimatorWithNothingOnStandsStill) {
  engine::Animator* a = Unit();
  for (double t : {0.0, 0.3, 1.7}) EXPECT_TRUE(At(t, *a).still());
}

TEST_F(MotionTest, MovingBobsAboveTheGroundAndNeverBelow) {
  engine::Animator* a = Unit();
  a->SetBool("move", true);
  float highest = 0, lowest = 1;
  for (int i = 0; i < 60; ++i) {
    const Pose p = At(i / 60.0, *a);
    highest = std::max(highest, p.offset.y);
    lowest = std::min(lowest, p.offset.y);
  }
  EXPECT_GT(highest, 0.05f);
  EXPECT_GE(lowest, 0.0f);
}

TEST_F(MotionTest, EachAttackPunchesForwardOnceAndComesBack) {
  engine::Animator* a = Unit();
  a->SetTrigger("attack");  // before the unit was first drawn: not replayed
  EXPECT_TRUE(At(1.0, *a).still());
  a->SetTrigger("attack");
  // The punch starts at the time of the frame that first sees the trigger, so at that same time it
  // hasn't moved yet.
  EXPECT_EQ(At(1.0, *a).offset.z, 0.0f) << "the punch starts from rest";
  EXPECT_GT(At(1.0 + Motion::kPunchSeconds / 2, *a).offset.z, 0.2f);
  EXPECT_TRUE(At(1.0 + Motion::kPunchSeconds + 0.01, *a).still());
  a->SetTrigger("attack");
  // Needed for its effect alone: this frame sees the trigger and starts the punch at 2.0. Without
  // it the punch would only start in the next call, which would find it at rest.
  At(2.0, *a);
  EXPECT_GT(At(2.0 + Motion::kPunchSeconds / 2, *a).offset.z, 0.2f) << "a second trigger, a second punch";
}

TEST_F(MotionTest, DyingFallsOverWithinItsTimeAndStaysDown) {
  engine::Animator* a = Unit();
  a->SetBool("move", true);
  // Drawn alive first, so that the fall begins in the next frame, at 4.0, and the times below can
  // be counted from there.
  At(4.0, *a);
  a->SetBool("die", true);
  const float start = AngleOf(At(4.0, *a).rotation);
  const float half = AngleOf(At(4.0 + Motion::kFallSeconds / 2, *a).rotation);
  const float down = AngleOf(At(4.0 + Motion::kFallSeconds, *a).rotation);
  const float later = AngleOf(At(9.0, *a).rotation);
  EXPECT_LT(start, 1.0f);
  EXPECT_GT(half, 30.0f);
  // The fall ends at 85 degrees, a little short of lying flat, and the check after it shows that
  // the angle then holds.
  EXPECT_NEAR(down, 85.0f, 0.5f);
  EXPECT_NEAR(later, down, 0.01f);
  // "move" is still on, and walking alone never takes the offset below zero, so a negative one
  // shows that the fall has taken over from the bob.
  EXPECT_LT(At(9.0, *a).offset.y, 0.0f) << "the fallen unit lies lower, not bobbing";
}

TEST_F(MotionTest, FlagsWaveOnlyOnceTheGameIsOver) {
  engine::Animator* flag = Look("flag");
  EXPECT_TRUE(At(0.4, *flag).still());
  flag->SetBool("gameOver", true);
  float widest = 0;
  // Forty frames over one second, keeping the widest turn, so the test doesn't depend on the
  // moment at which the wave peaks.
  for (int i = 0; i < 40; ++i) widest = std::max(widest, AngleOf(At(i / 40.0, *flag).rotation));
  EXPECT_GT(widest, 8.0f);
}

TEST_F(MotionTest, TheFingerTapsDownAndShrinksWhileTapping) {
  engine::Animator* finger = Look("finger");
  finger->SetBool("isTapTap", true);
  // Both start at their resting values, so they change only if the finger really dips and shrinks.
  float deepest = 0, smallest = 1;
  for (int i = 0; i < 40; ++i) {
    const Pose p = At(i / 40.0, *finger);
    deepest = std::min(deepest, p.offset.y);
    smallest = std::min(smallest, p.scale);
  }
  EXPECT_LT(deepest, -0.05f);
  EXPECT_LT(smallest, 0.95f);
  finger->SetBool("isTapTap", false);
  // Switching the parameter off brings rest in the very next frame, with no easing out.
  EXPECT_TRUE(At(0.2, *finger).still());
}

TEST_F(MotionTest, AnimatorsNotDrawnInAFrameAreForgottenAndStartAfresh) {
  engine::Animator* a = Unit();
  At(1.0, *a);
  a->SetTrigger("attack");
  EXPECT_EQ(At(1.0, *a).offset.z, 0.0f);
  // No pose is asked for in this frame, so the animator's state is dropped. When it is drawn again
  // it counts as new, and a trigger set before that is not replayed.
  motion.BeginFrame(1.1, 1.1);
  motion.EndFrame();  // a frame without it
  EXPECT_TRUE(At(1.1, *a).still()) << "its punch was forgotten with it";
}

TEST_F(MotionTest, EachStrikeFlashesAtTheHeightOfItsLungeAndOnlyThen) {
  engine::Animator* a = Unit();
  At(1.0, *a);
  a->SetTrigger("attack");
  float brightest = 0, brightestAt = 0;
  for (int i = 0; i <= 30; ++i) {
    // Thirty-one samples from the start of the punch to its end, both included.
    const double t = 1.0 + Motion::kPunchSeconds * i / 30;
    const float flash = At(t, *a).flash;
    EXPECT_GE(flash, 0.0f);
    EXPECT_LE(flash, 1.0f);
    if (flash > brightest) brightest = flash, brightestAt = static_cast<float>(t - 1.0);
  }
  EXPECT_GT(brightest, 0.5f);
  // The peak is expected 45% of the way through the punch. Samples lie a thirtieth of it apart, at
  // 0.433 and 0.467 around that point, so the tolerance of a tenth easily covers the sampling.
  EXPECT_NEAR(brightestAt, Motion::kPunchSeconds * 0.45, Motion::kPunchSeconds * 0.1);
  EXPECT_EQ(At(1.0 + Motion::kPunchSeconds + 0.05, *a).flash, 0.0f);
}

TEST_F(MotionTest, AFallenUnitLiesStillAWhileThenFadesAwayWithinItsTime) {
  engine::Animator* a = Unit();
  At(2.0, *a);
  a->SetBool("die", true);
  EXPECT_EQ(At(2.0, *a).alpha, 1.0f);
  EXPECT_EQ(At(2.0 + Motion::kFadeAfter - 0.01, *a).alpha, 1.0f) << "it has only just fallen";
  // The wide bounds ask only that the fade is under way at its midpoint, and leave its curve free.
  const float half = At(2.0 + Motion::kFadeAfter + Motion::kFadeSeconds / 2, *a).alpha;
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.8f);
  // Exactly zero after the end: the alpha stops there and doesn't run on below it.
  EXPECT_EQ(At(2.0 + Motion::kFadeAfter + Motion::kFadeSeconds + 0.01, *a).alpha, 0.0f);
  // Well within the fight's 1.5 s between the fall and the unit's end.
  EXPECT_LT(Motion::kFadeAfter + Motion::kFadeSeconds, 1.5);
}

TEST_F(MotionTest, ACreatureOrEggThatShowsUpPopsInOnceWhatWasThereFromTheStartDoesNot) {
  for (const char* look : {"creature", "egg"}) {
    engine::Animator* there = Look(look);
    // The first frame that this Motion sees, so what is drawn in it counts as having been there
    // from the start and gets no pop.
    EXPECT_EQ(With(1.0, *there, nullptr).scale, 1.0f) << look << " drawn from the first frame";
    engine::Animator* later = Look(look);
    // `there` is drawn in the same frame, and only `later` is new to it. Its pop starts at 1.1,
    // the time of this frame.
    const float first = With(1.1, *later, there).scale;
    EXPECT_LT(first, 0.5f) << look;
    float biggest = 0;
    for (int i = 1; i <= 20; ++i)
      biggest = std::max(biggest, With(1.1 + Motion::kPopSeconds * i / 20, *later, there).scale);
    EXPECT_GT(biggest, 1.02f) << look << ": it overshoots a little";
    EXPECT_EQ(With(1.1 + Motion::kPopSeconds + 0.01, *later, there).scale, 1.0f) << look;
    EXPECT_EQ(With(3.0, *later, there).scale, 1.0f) << look;
    // The next look needs a first frame of its own. With the old Motion kept, its `there` would be
    // a latecomer and would pop in.
    motion = Motion();
  }
}

TEST_F(MotionTest, AnEggSquashesWhenItLandsAfterADropButNotWhenLiftedOrNudged) {
  engine::Animator* egg = Look("egg");
  // The last argument is the height the egg stands at: 0.8 at rest, and 1.3 when lifted in the
  // next frame.
  At(1.0, *egg, 0.8f);
  EXPECT_TRUE(At(1.1, *egg, 1.3f).still()) << "lifted";
  // Half of kLandingDrop is too short a fall to count as a landing.
  EXPECT_TRUE(At(1.2, *egg, 1.3f - Motion::kLandingDrop * 0.5f).still()) << "nudged down a little";
  At(1.3, *egg, 0.8f);  // dropped
  float flattest = 1;
  // Leaves out both ends, where the egg may be at its resting shape, and looks at the times
  // between.
  for (int i = 1; i < 10; ++i) {
    const Pose p = At(1.3 + Motion::kSquashSeconds * i / 10, *egg, 0.8f);
    flattest = std::min(flattest, p.stretch.y);
    // Spreading is asked for only while the egg is flatter than at rest, so a frame in which it
    // isn't puts no demand on the width.
    if (p.stretch.y < 1) {
      EXPECT_GT(p.stretch.x, 1.0f) << "it spreads as it flattens";
    }
  }
  EXPECT_LT(flattest, 0.9f);
  EXPECT_TRUE(At(1.3 + Motion::kSquashSeconds + 0.01, *egg, 0.8f).still());
}

// The game's words are content's: the default content moves each of its controllers by them, and
// a controller it gives no style stands still whatever its parameters say.
TEST_F(MotionTest, TheDefaultContentNamesWhatMovesEachController) {
  struct Case {
    const char* controller;
    const char* bool_;  // set on; empty: a trigger
    const char* trigger;
  };
  const Case moving[] = {
      {"creature", "move", ""}, {"creature", "die", ""},    {"creature", "", "attack"},
      {"flag", "gameOver", ""}, {"finger", "isTapTap", ""},
  };
  for (const Case& c : moving) {
    SCOPED_TRACE(std::string(c.controller) + " " + c.bool_ + c.trigger);
    engine::Animator* a = Look(c.controller);
    // Drawn once before anything is set, as a trigger set before the first drawing would not be
    // played.
    At(1.0, *a);
    // An empty string's first character is the terminating zero, so each case sets only the one
    // parameter it names.
    if (*c.bool_) a->SetBool(c.bool_, true);
    if (*c.trigger) a->SetTrigger(c.trigger);
    bool moved = false;
    // Up to twenty frames over half a second. Once one of them has moved, the `||` skips the
    // remaining calls.
    for (int i = 1; i <= 20; ++i) moved = moved || !At(1.0 + i / 40.0, *a).still();
    EXPECT_TRUE(moved);
    // A creature that shows up after the first frame pops in, and that would pass for movement.
    // With a fresh Motion, what moves can only come from the parameter set.
    motion = Motion();
  }
  engine::Animator* other = Look("nothing in the content");
  for (const char* on : {"move", "die", "gameOver", "isTapTap"}) other->SetBool(on, true);
  other->SetTrigger("attack");
  for (double t : {0.0, 0.2, 0.5}) EXPECT_TRUE(At(t, *other).still());
}

TEST(MotionStyles, ReadsEachControllersMotionsAndRefusesAFieldItDoesNotKnow) {
  support::TempDir dir;
  const std::filesystem::path file = dir.path() / "Motions.json";
  EXPECT_FALSE(MotionStyles::Read(file).Of("unit").popOnShow) << "no file: no styles";
  // The stream is a temporary, destroyed at the end of the statement, so the file is written out
  // and closed before it is read.
  std::ofstream(file) << R"({"controllers": {"unit": {"popOnShow": true, "walkWhile": "go"}}})";
  const MotionStyles styles = MotionStyles::Read(file);
  EXPECT_TRUE(styles.Of("unit").popOnShow);
  EXPECT_EQ(styles.Of("unit").walkWhile, "go");
  EXPECT_EQ(styles.Of("other").walkWhile, "");
  // Replaces the earlier content. The field differs from the right one only in the case of one
  // letter, so names must match exactly.
  std::ofstream(file) << R"({"controllers": {"unit": {"walkwhile": "go"}}})";
  try {
    MotionStyles::Read(file);
    ADD_FAILURE() << "a misspelt field was taken";
  } catch (const std::runtime_error& e) {
    // The message has to name both the field and the file, so that whoever edits the content can
    // find the slip.
    EXPECT_NE(std::string(e.what()).find("walkwhile"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Motions.json"), std::string::npos) << e.what();
  }
}

TEST_F(MotionTest, ABurstFliesApartAndFadesOnce) {
  engine::Animator* first = Look("burst");
  // `first` is then drawn along in the later frames, so that `burst` is the only newcomer in them.
  EXPECT_EQ(With(1.0, *first, nullptr).alpha, 0.0f) << "a burst there from the first frame is over";
  engine::Animator* burst = Look("burst");
  // Both start outside what a pose should give, so the first sample passes the strict comparisons
  // and the later ones must keep growing and fading.
  float lastScale = 0, lastAlpha = 2;
  for (int i = 0; i <= 10; ++i) {
    const Pose p = With(2.0 + Motion::kBurstSeconds * i / 10, *burst, first);
    EXPECT_GT(p.scale, lastScale);
    EXPECT_LT(p.alpha, lastAlpha);
    lastScale = p.scale, lastAlpha = p.alpha;
  }
  EXPECT_EQ(lastAlpha, 0.0f);
  // Long after its end the burst is still invisible: it neither repeats nor comes back.
  EXPECT_EQ(With(5.0, *burst, first).alpha, 0.0f);
}

}  // namespace
