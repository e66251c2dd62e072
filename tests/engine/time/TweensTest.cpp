// Tweens on the game clock: shake, move, fade, delay, ease, loops, callbacks and the death of targets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/core/RandomStream.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/time/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "support/FixedFrame.h"

using engine::Ease;
using engine::GameObject;
using engine::Quat;
using engine::TweenId;
using engine::Vec3;
using enginetest::EngineTest;
namespace Tweens = engine::Tweens;

namespace {

using support::kSixtieth;

// Degrees in (-180, 180].
float Signed(float degrees) {
  // Takes off one full turn at most, so it expects 0 to 360: 350 becomes -10, and 180 stays as it
  // is.
  return degrees > 180 ? degrees - 360 : degrees;
}

// How far `now` is turned from `start`, per axis of the start's own frame, in degrees.
Vec3 Offset(const Quat& start, const Quat& now) {
  // Taking the start off from the left leaves the turn as seen in the start's own frame; with no
  // turn at all the result is zero on all axes. Normalizing first removes the rounding of the
  // product.
  const Vec3 e = (start.Inverse() * now).Normalized().EulerAngles();
  return {Signed(e.x), Signed(e.y), Signed(e.z)};
}

class TweenTest : public EngineTest {
 protected:
  GameObject* Object(std::string name = "target") { return world->CreateObject(std::move(name)); }
};

// Local rotations of a shaken object, one per frame, in a world of the given seed.
std::vector<Quat> ShakeSequence(std::uint64_t seed, int frames) {
  // Declared before the world, whose services hold its address, so that it is destroyed after it.
  support::CapturingLog log;
  engine::WorldServices services;
  services.log = &log;
  // Has to be set before the world is made, since the world receives its services through the
  // constructor.
  services.seed = seed;
  engine::World world(services);
  GameObject* o = world.CreateObject("shaken");
  Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5});
  std::vector<Quat> out;
  for (int i = 0; i < frames; ++i) {
    // Read after the step, so an entry shows the rotation at the end of its frame.
    world.Step(kSixtieth);
    out.push_back(o->transform.localRotation);
  }
  return out;
}

}  // namespace

// ---- shake -------------------------------------------------------------------------------------

TEST_F(TweenTest, AShakeEndsExactlyAtItsStartRotationOnceItsDurationHasPassed) {
  // The turned parent makes local and world rotation differ, so a shake that worked on the wrong
  // one would miss the start value.
  GameObject* parent = Object("parent");
  parent->transform.localRotation = Quat::Euler(0, 90, 0);
  GameObject* o = Object();
  o->transform.SetParent(&parent->transform, false);
  const Quat start = Quat::Euler(10, 20, 30);
  o->transform.localRotation = start;
  const TweenId id = Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5}, 10, 90, true);

  // 0.48 s at 60 frames a second ends within the 29th frame.
  for (int frame = 1; frame <= 28; ++frame) {
    Steps(1);
    ASSERT_TRUE(Tweens::IsRunning(id)) << "frame " << frame;
  }
  // After 28 frames, 0.467 s have passed and the object is still swung out, so the next frame has
  // to put it back.
  EXPECT_NE(o->transform.localRotation, start);
  Steps(1);
  // Compared exactly: the end restores the stored rotation and does not rely on the last swing
  // fading to nothing.
  EXPECT_EQ(o->transform.localRotation, start);
  EXPECT_FALSE(Tweens::IsRunning(id));
  EXPECT_EQ(Tweens::activeCount(), 0u);
  // Shows that nothing writes to the object once the shake is over.
  Steps(10);
  EXPECT_EQ(o->transform.localRotation, start);
}

TEST_F(TweenTest, AShakeSwingsWithinItsStrengthPerAxisAndFadesOut) {
  // Strength in degrees for each axis, and whether the swings shrink towards the end.
  struct Case {
    const char* name;
    Vec3 strength;
    bool fadeOut;
  };
  const Case cases[] = {
      {"every axis its own strength", {2, 6, 10}, true},
      {"one axis only", {0, 0, 8}, true},
      {"no fading", {3, 3, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object();
    const Quat start = Quat::Euler(0, 45, 0);
    o->transform.localRotation = start;
    // 1.2 s is 72 frames, so a quarter of the shake is 18 of them.
    Tweens::ShakeRotation(o->transform, 1.2f, c.strength, 12, 90, c.fadeOut);
    float firstQuarter = 0, lastQuarter = 0;
    for (int frame = 1; frame <= 72; ++frame) {
      Steps(1);
      const Vec3 off = Offset(start, o->transform.localRotation);
      // The small allowance is for the rounding of the way through quaternion and angles. With a
      // strength of 0 it is all the axis may move.
      EXPECT_LE(std::fabs(off.x), c.strength.x + 1e-3f) << "frame " << frame;
      EXPECT_LE(std::fabs(off.y), c.strength.y + 1e-3f) << "frame " << frame;
      EXPECT_LE(std::fabs(off.z), c.strength.z + 1e-3f) << "frame " << frame;
      const float angle = Quat::Angle(start, o->transform.localRotation);
      if (frame <= 18) firstQuarter = std::max(firstQuarter, angle);
      // The last frame is left out because the object is already back at rest there.
      if (frame > 54 && frame < 72) lastQuarter = std::max(lastQuarter, angle);
    }
    const float largest = std::max({c.strength.x, c.strength.y, c.strength.z});
    // A lower bound, without which a shake that never moved would pass the limits above.
    EXPECT_GT(firstQuarter, largest * 0.2f) << "it does swing";
    if (c.fadeOut) {
      EXPECT_LT(lastQuarter, firstQuarter * 0.6f) << "the late swings are smaller";
    } else {
      EXPECT_GT(lastQuarter, largest * 0.2f) << "the late swings are as large";
    }
    // Holds without fading as well, where the swings are still large just before the end.
    EXPECT_EQ(o->transform.localRotation, start);
    world->DestroyImmediate(o);
  }
}

TEST_F(TweenTest, WithoutRandomnessAShakeSwingsBackAndForthVibratoTimes) {
  for (int vibrato : {3, 6, 10}) {
    SCOPED_TRACE("vibrato " + std::to_string(vibrato));
    GameObject* o = Object();
    // The 0 is the randomness, so the swings keep to one line and can be counted by their side of
    // the rest position.
    Tweens::ShakeRotation(o->transform, 1, {4, 4, 4}, vibrato, 0, false);
    // The first swing's direction, then the sign of every later position along it.
    Vec3 first{};
    int crossings = 0;
    float lastSide = 0;
    for (int frame = 0; frame < 600; ++frame) {
      // Very fine steps, so that a whole swing cannot slip between two samples.
      world->Step(1.0 / 600);
      const Vec3 off = Offset({}, o->transform.localRotation);
      // Set once, at the first offset clear of rounding noise, and used as the direction for the
      // rest of the run.
      if (first == Vec3{} && off.Magnitude() > 1e-3f) first = off;
      // The sign tells the side of the rest position. Until the direction is known the product is
      // 0, and the next line skips it.
      const float side = Vec3::Dot(off, first);
      if (std::fabs(side) < 1e-6f) continue;
      // Counts a change of side only between two samples that were clear of the middle, so a
      // sample at rest is not counted twice.
      if (lastSide != 0 && (side > 0) != (lastSide > 0)) ++crossings;
      lastSide = side;
    }
    // Each swing heads back through the rest position, but the last goes back to rest.
    EXPECT_EQ(crossings, vibrato - 1);
    world->DestroyImmediate(o);
  }
}

TEST_F(TweenTest, TimeScaleZeroHoldsAShakeStill) {
  GameObject* o = Object();
  const Quat start = o->transform.localRotation;
  Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5});
  Steps(10);
  const Quat held = o->transform.localRotation;
  ASSERT_NE(held, start);
  world->SetTimeScale(0);
  Steps(100);
  // Exact equality over 100 frames: a held shake must neither advance nor draw a new position.
  EXPECT_EQ(o->transform.localRotation, held);
  world->SetTimeScale(1);
  Steps(18);
  EXPECT_NE(o->transform.localRotation, start) << "10 + 18 frames are short of 0.48 s";
  Steps(1);
  EXPECT_EQ(o->transform.localRotation, start);
}

TEST_F(TweenTest, DestroyingTheTargetMidShakeDropsTheTween) {
  struct Case {
    const char* name;
    bool immediate;
  };
  for (const Case& c : {Case{"at once", true}, Case{"at the end of the frame", false}}) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object();
    int completions = 0;
    const TweenId id = Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5});
    // Counts completions, to tell a tween that was dropped from one that ran to its end.
    Tweens::OnComplete(id, [&] { ++completions; });
    Steps(10);
    if (c.immediate)
      world->DestroyImmediate(o);
    else
      world->Destroy(o);
    // More than the 19 frames the shake had left, so it would have completed by now if it had not
    // been dropped.
    Steps(40);
    EXPECT_FALSE(Tweens::IsRunning(id));
    EXPECT_EQ(Tweens::activeCount(), 0u);
    EXPECT_EQ(completions, 0);
  }
}

TEST(TweenSeedTest, TheSameSeedShakesTheSameWay) {
  // Each call builds its own world, so equal results can only come from the seed, and 30 frames
  // span the whole shake of 29.
  const auto a = ShakeSequence(7, 30);
  const auto b = ShakeSequence(7, 30);
  const auto c = ShakeSequence(8, 30);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(TweenTest, ASecondShakeOfTheSameTargetStartsFromTheFirstsRestSoNothingDrifts) {
  GameObject* o = Object();
  const Quat start = Quat::Euler(0, 30, 0);
  o->transform.localRotation = start;
  int firstDone = 0, secondDone = 0;
  Tweens::OnComplete(Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5}), [&] { ++firstDone; });
  Steps(10);
  ASSERT_NE(o->transform.localRotation, start);
  // Begins while the object is swung out. Taking that rotation as the rest position would leave
  // the object turned for good once the second shake ended.
  Tweens::OnComplete(Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5}), [&] { ++secondDone; });
  Steps(2);
  // Being cut short counts as completion, so the callback runs, and the checks at the end show
  // that it does not run again.
  EXPECT_EQ(firstDone, 1) << "the first one completes once the second begins";
  EXPECT_EQ(Tweens::activeCount(), 1u);
  Steps(40);
  EXPECT_EQ(o->transform.localRotation, start);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
}

// A shake that begins cuts short the running shake of its own target, however the other shakes
// around it ended: finished, killed, or dead with a target whose slot a new object took.
TEST_F(TweenTest, AShakeCutsShortOnlyTheShakeRunningOnItsOwnTarget) {
  // What became of the shake on the other object before the two on the tested object are made.
  enum class Before { kNothing, kFinished, kKilled, kTargetGone };
  for (const Before before : {Before::kNothing, Before::kFinished, Before::kKilled, Before::kTargetGone}) {
    SCOPED_TRACE(static_cast<int>(before));
    GameObject* other = Object("other");
    const TweenId earlier = Tweens::ShakeRotation(other->transform, 0.48f, {5, 5, 5});
    Steps(2);
    // With the two frames before, well past the 29 that the shake lasts.
    if (before == Before::kFinished) Steps(40);
    if (before == Before::kKilled) Tweens::Kill(earlier);
    if (before == Before::kTargetGone) world->DestroyImmediate(other);
    // Most likely in the slot the gone one freed.
    GameObject* o = Object();
    const Quat start = Quat::Euler(0, 30, 0);
    o->transform.localRotation = start;
    int firstDone = 0;
    Tweens::OnComplete(Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5}), [&] { ++firstDone; });
    Steps(10);
    ASSERT_NE(o->transform.localRotation, start);
    // This must find the running shake on its own target, whatever entries the earlier one left
    // behind.
    Tweens::ShakeRotation(o->transform, 0.48f, {5, 5, 5});
    Steps(2);
    EXPECT_EQ(firstDone, 1) << "the first one completes once the second begins";
    Steps(40);
    EXPECT_EQ(o->transform.localRotation, start);
    // The earlier shake is over too: if nothing ended it, it has had 54 frames by now.
    EXPECT_EQ(Tweens::activeCount(), 0u);
    world->DestroyImmediate(o);
    if (before != Before::kTargetGone) world->DestroyImmediate(other);
  }
}

// ---- move --------------------------------------------------------------------------------------

TEST_F(TweenTest, AMoveFollowsItsEase) {
  // At half time this gives 1 - 0.5 * 0.5 = 0.75.
  auto outQuad = [](float t) { return 1 - (1 - t) * (1 - t); };
  struct Case {
    Ease ease;
    const char* name;
    // A plain function pointer, to which lambdas without captures convert, so the table can hold
    // different curves.
    float (*curve)(float);
  };
  const Case cases[] = {
      {Ease::Linear, "linear", [](float t) { return t; }},
      {Ease::OutQuad, "out-quad", +outQuad},
      {Ease::InCubic, "in-cubic", [](float t) { return t * t * t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object();
    o->transform.localPosition = {2, 0, -1};
    Tweens::MoveTo(o->transform, {12, 4, -1}, 1, c.ease);
    for (int frame = 1; frame <= 10; ++frame) {
      world->Step(0.1);
      // Worked out from the frame number, so the expected value does not gather rounding as a
      // running sum would.
      const float t = static_cast<float>(frame) * 0.1f;
      // The last frame must give the target exactly, so the curve is not asked there.
      const float k = frame == 10 ? 1 : c.curve(t);
      EXPECT_NEAR(o->transform.localPosition->x, 2 + 10 * k, 1e-4f) << "at " << t;
      EXPECT_NEAR(o->transform.localPosition->y, 4 * k, 1e-4f) << "at " << t;
    }
    // The third coordinate is the same at both ends and has to come through unchanged.
    EXPECT_EQ(o->transform.localPosition, (Vec3{12, 4, -1})) << "exactly at the end";
    world->DestroyImmediate(o);
  }
  // The default ease is out-quad: three quarters of the way at half time.
  GameObject* o = Object();
  Tweens::MoveTo(o->transform, {8, 0, 0}, 1);
  Steps(5, 0.1);
  EXPECT_NEAR(o->transform.localPosition->x, 6, 1e-4f);
}

TEST_F(TweenTest, MoveToIsInTheWorldAndMoveLocalToUnderTheParent) {
  GameObject* parent = Object("parent");
  parent->transform.localPosition = {100, 0, 0};
  // The scale of 2 and the offset of 100 keep the two spaces apart: world 110 is local 5 for the
  // first child, and local 1 is world 102 for the second.
  parent->transform.localScale = {2, 2, 2};
  GameObject* a = Object("a");
  GameObject* b = Object("b");
  a->transform.SetParent(&parent->transform, false);
  b->transform.SetParent(&parent->transform, false);
  Tweens::MoveTo(a->transform, {110, 0, 0}, 0.5f);
  Tweens::MoveLocalTo(b->transform, {1, 0, 0}, 0.5f);
  Steps(30);
  EXPECT_EQ(a->transform.position(), (Vec3{110, 0, 0}));
  EXPECT_EQ(b->transform.localPosition, (Vec3{1, 0, 0}));
  EXPECT_EQ(b->transform.position(), (Vec3{102, 0, 0}));
}

TEST_F(TweenTest, ADelayWaitsAndTheMoveStartsFromWhereTheTargetIsThen) {
  GameObject* o = Object();
  const TweenId id = Tweens::MoveLocalTo(o->transform, {10, 0, 0}, 1, Ease::Linear);
  Tweens::SetDelay(id, 0.3f);
  // After 0.2 s the delay of 0.3 s is still running and the object is untouched.
  Steps(2, 0.1);
  EXPECT_EQ(o->transform.localPosition, (Vec3{}));
  o->transform.localPosition = {4, 0, 0};  // moved by something else while the tween waits
  // The third frame completes the delay. The tween takes its start value here and so goes from 4
  // to 10, not from 0.
  world->Step(0.1);
  EXPECT_NEAR(o->transform.localPosition->x, 4, 1e-4f) << "begun, at progress 0";
  // Half of the 1 s duration has passed, so the object is at 4 + 6 * 0.5 = 7; four frames later it
  // is at 4 + 6 * 0.9 = 9.4.
  Steps(5, 0.1);
  EXPECT_NEAR(o->transform.localPosition->x, 7, 1e-4f);
  Steps(4, 0.1);
  EXPECT_NEAR(o->transform.localPosition->x, 9.4f, 1e-4f);
  Steps(1, 0.1);
  ASSERT_FALSE(Tweens::IsRunning(id));
  EXPECT_EQ(o->transform.localPosition, (Vec3{10, 0, 0}));
  Tweens::SetDelay(id, 5);  // a finished tween is left alone
  EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsFromThereAndMovesFromTheNextFrame) {
  GameObject* o = Object();
  std::vector<float> lateX;
  enginetest::AddProbe(*o, journal, "mover", [&](enginetest::Probe& p) {
    p.onUpdate = [&](enginetest::Probe& self) {
      // Made during the update of frame 3, before the late update of the same frame reads the
      // position.
      if (world->frameCount() == 3) Tweens::MoveLocalTo(self.transform(), {10, 0, 0}, 1, Ease::Linear);
    };
    p.onLateUpdate = [&](enginetest::Probe& self) { lateX.push_back(self.transform().localPosition->x); };
  });
  Steps(8, 0.1);
  // One entry for each frame, so index 2 belongs to frame 3.
  ASSERT_EQ(lateX.size(), 8u);
  EXPECT_EQ(lateX[2], 0) << "the frame it was made in";
  EXPECT_NEAR(lateX[3], 1, 1e-4f);
  EXPECT_NEAR(lateX[7], 5, 1e-4f);
}

TEST_F(TweenTest, ACompletionCallbackRunsOnceAndNeverForAKilledTween) {
  GameObject* o = Object();
  int done = 0, killedDone = 0;
  const TweenId id = Tweens::MoveLocalTo(o->transform, {1, 0, 0}, 0.25f);
  Tweens::OnComplete(id, [&] {
    // The end value must be in place before the callback, which may want to build on it.
    ++done;
    EXPECT_EQ(o->transform.localPosition, (Vec3{1, 0, 0})) << "after the end value is set";
  });
  GameObject* other = Object("other");
  const TweenId killed = Tweens::MoveLocalTo(other->transform, {5, 0, 0}, 0.25f, Ease::Linear);
  Tweens::OnComplete(killed, [&] { ++killedDone; });
  // 0.1 s of the 0.25 s, so the tween is killed partway and the object has left its start.
  Steps(6);
  Tweens::Kill(killed);
  // A copy, to compare with after the frames that follow.
  const Vec3 where = other->transform.localPosition;
  Steps(60);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(killedDone, 0);
  EXPECT_EQ(other->transform.localPosition, where) << "a killed tween stops where it is";
  EXPECT_GT(where.x, 0);
}

// Ids are looked up by a search of the list, which stays in the order they were made while some
// finish, are killed or die with their targets between and within frames.
TEST_F(TweenTest, EveryIdFindsItsOwnTweenWhileOthersFinishAreKilledOrDie) {
  // A stream with fixed starting values, so that a failing run can be repeated.
  engine::RandomStream r(25, 4);
  std::vector<GameObject*> targets;
  for (int i = 0; i < 12; ++i) targets.push_back(Object("target " + std::to_string(i)));
  // The test's own record of one tween, from which it works out whether the tween should be
  // running.
  struct Made {
    TweenId id;
    std::size_t target;
    bool killed = false, done = false;
  };
  std::vector<Made> made;
  // Room for all the tweens of the 200 frames, with fewer than ten made in each.
  made.reserve(2000);
  for (int frame = 0; frame < 200; ++frame) {
    for (int k = static_cast<int>(r.Range(0, 8)); k > 0; --k) {
      const auto target = static_cast<std::size_t>(r.Range(0, 12));
      // Targets die during the run and are not replaced, so a drawn place may be empty.
      if (!targets[target]) continue;
      const TweenId id =
          Tweens::MoveLocalTo(targets[target]->transform, {r.Range(-5, 5), 0, 0}, r.Range(0, 0.5f));
      made.push_back({id, target});
      // The callback keeps the index of the record, which stays right even if the vector moves its
      // elements.
      const std::size_t at = made.size() - 1;
      Tweens::OnComplete(id, [&made, at] { made[at].done = true; });
      if (r.Range(0, 1) < 0.5f) Tweens::SetDelay(id, r.Range(0, 0.3f));
    }
    for (int k = static_cast<int>(r.Range(0, 3)); k > 0 && !made.empty(); --k) {
      // Drawn from all tweens made so far, so finished and orphaned ones are killed as well, which
      // must have no effect on others.
      Made& m = made[static_cast<std::size_t>(r.Range(0, static_cast<float>(made.size())))];
      Tweens::Kill(m.id);
      // A kill after completion changes nothing, so the record keeps its earlier end.
      if (!m.done) m.killed = true;
    }
    std::size_t running = 0;
    for (const Made& m : made) {
      // The three ways a tween can end: killed, completed, or left without its target.
      const bool alive = !m.killed && !m.done && targets[m.target];
      ASSERT_EQ(Tweens::IsRunning(m.id), alive) << "frame " << frame << ", tween " << m.id;
      running += alive;
    }
    // The count is checked apart from the ids, as it would also show a tween that no id leads to.
    ASSERT_EQ(Tweens::activeCount(), running);
    if (r.Range(0, 1) < 0.03f) {
      const auto target = static_cast<std::size_t>(r.Range(0, 12));
      if (targets[target]) {
        engine::DestroyImmediate(targets[target]);
        // The empty place marks the target as dead for the records above and for later draws.
        targets[target] = nullptr;
      }
    }
    world->Step(kSixtieth);
  }
  // Guards against a run with so few tweens that the checks above would prove little.
  EXPECT_GT(made.size(), 500u);
}

TEST_F(TweenTest, ACompletionCallbackMayStartManyMoreTweens) {
  GameObject* o = Object();
  GameObject* later = Object("later");
  std::vector<GameObject*> others;
  for (int i = 0; i < 1000; ++i) others.push_back(Object("o" + std::to_string(i)));
  int chained = 0;
  // Enough new tweens to move the list in memory while it is being advanced.
  Tweens::OnComplete(Tweens::MoveLocalTo(o->transform, {1, 0, 0}, 0.1f), [&] {
    // Runs from within the pass that is advancing the list, so the list grows while it is being
    // walked.
    for (GameObject* other : others)
      Tweens::OnComplete(Tweens::MoveLocalTo(other->transform, {0, 1, 0}, 0.1f), [&] { ++chained; });
  });
  // Advanced in the same pass, after the callback.
  Tweens::MoveLocalTo(later->transform, {0, 0, 1}, 0.5f, Ease::Linear);
  // Six frames are 0.1 s: the first tween completes in the last of them and its callback makes the
  // thousand new ones.
  Steps(6);
  EXPECT_EQ(Tweens::activeCount(), 1001u);
  EXPECT_EQ(others.back()->transform.localPosition, (Vec3{})) << "the new ones begin in the next frame";
  // 0.1 s of 0.5 s, so the tween that came after the callback in the pass was still advanced, and
  // only once.
  EXPECT_NEAR(later->transform.localPosition->z, 0.2f, 1e-4f);
  Steps(6);
  EXPECT_EQ(chained, 1000);
  EXPECT_EQ(others.back()->transform.localPosition, (Vec3{0, 1, 0}));
  EXPECT_NEAR(later->transform.localPosition->z, 0.4f, 1e-4f);
}

TEST_F(TweenTest, AYoyoLoopGoesBackAndForthForEver) {
  GameObject* o = Object();
  int done = 0;
  const TweenId id = Tweens::MoveLocalTo(o->transform, {10, 0, 0}, 1, Ease::Linear);
  Tweens::SetLoopYoyo(id);
  Tweens::OnComplete(id, [&] { ++done; });
  // Runs to 10 in the first second and back to 0 in the next, so the samples fall on the middle
  // and the ends.
  const float expected[] = {5, 10, 5, 0, 5, 10, 5, 0};  // every half second
  for (float want : expected) {
    Steps(5, 0.1);
    EXPECT_NEAR(o->transform.localPosition->x, want, 1e-3f) << "at " << world->time();
  }
  // Ten more seconds with no end to the loop, and a turn at either end must not count as
  // completion.
  Steps(600);
  EXPECT_TRUE(Tweens::IsRunning(id));
  EXPECT_EQ(done, 0);
  // An eased yoyo comes back the way it went, played backwards.
  GameObject* eased = Object("eased");
  // Half a second into the way back the eased progress is 0.75 again, which gives 8 * 0.75 = 6. A
  // new ease begun from the far end would be at 2.
  Tweens::SetLoopYoyo(Tweens::MoveLocalTo(eased->transform, {8, 0, 0}, 1, Ease::OutQuad));
  Steps(15, 0.1);
  EXPECT_NEAR(eased->transform.localPosition->x, 6, 1e-3f);
}

// ---- fade --------------------------------------------------------------------------------------

TEST_F(TweenTest, AFadeChangesOnlyTheAlphaOfAnImageOrOneMaterial) {
  GameObject* panel = Object("panel");
  auto* image = panel->AddComponent<engine::Image>();
  // Different values in each channel, so that a fade writing to anything but alpha would be
  // noticed.
  image->color = {0.2f, 0.4f, 0.6f, 1};
  GameObject* slot = Object("slot");
  auto* renderer = slot->AddComponent<engine::MeshRenderer>();
  renderer->materials = {engine::Material{{1, 0, 0, 1}}, engine::Material{{0, 1, 0, 0.5f}}};

  Tweens::FadeImage(*image, 0, 1);
  // Goes from the material's own alpha of 0.5 to 1 and is therefore at 0.75 at half time.
  Tweens::FadeMaterial(*renderer, 1, 1, 1, Ease::Linear);
  Tweens::FadeMaterial(*renderer, 7, 0, 1);  // no such material: nothing happens
  Steps(5, 0.1);
  EXPECT_NEAR(image->color.a, 0.25f, 1e-4f) << "out-quad: three quarters of the way at half time";
  EXPECT_NEAR(renderer->materials[1].color.a, 0.75f, 1e-4f);
  Steps(5, 0.1);
  EXPECT_EQ(image->color, (engine::Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(renderer->materials[0].color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(renderer->materials[1].color, (engine::Color{0, 1, 0, 1}));
  // The index beyond the list did not make it grow.
  EXPECT_EQ(renderer->materials.size(), 2u);
  EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, AFadeDiesWithItsComponent) {
  GameObject* panel = Object("panel");
  auto* image = panel->AddComponent<engine::Image>();
  int done = 0;
  Tweens::OnComplete(Tweens::FadeImage(*image, 0, 1), [&] { ++done; });
  Steps(3, 0.1);
  // Only the component is destroyed; the object it sat on stays alive, so the tween has to watch
  // the component itself.
  world->DestroyImmediate(image);
  // Two seconds, twice the whole fade, so a tween that had lived on would have completed.
  Steps(20, 0.1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::activeCount(), 0u);
  EXPECT_TRUE(panel->alive());
}

TEST_F(TweenTest, AThrowingCompletionIsReportedWithItsTargetUnlessTheCallbackDestroyedIt) {
  struct Case {
    const char* name;
    bool onImage;
    bool destroysTarget;
    // The full text of the report, which names the component's type for a fade and leaves the
    // target out once it is gone.
    std::string expected;
  };
  const Case cases[] = {
      {"a move", false, false, "tween completion on \"Piece\": done broke"},
      {"a fade", true, false, "tween completion of engine::Image on \"Piece\": done broke"},
      {"a move whose callback destroys it", false, true, "tween completion: done broke"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    GameObject* o = Object("Piece");
    auto* image = o->AddComponent<engine::Image>();
    const TweenId id =
        c.onImage ? Tweens::FadeImage(*image, 0, 0.1f) : Tweens::MoveTo(o->transform, {1, 0, 0}, 0.1f);
    Tweens::OnComplete(id, [&] {
      // Destroyed before the exception leaves the callback, so the report has no target left to
      // name.
      if (c.destroysTarget) world->DestroyImmediate(o);
      throw std::runtime_error("done broke");
    });
    Steps(10);
    // Compares the whole list, so a second report of the same failure would be caught too.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{c.expected}));
    if (!c.destroysTarget) world->DestroyImmediate(o);
  }
}
