// How animator values move a model: the pose the renderer adds on top of the object's placement.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "render/Motion.h"
#include "support/WorldFixture.h"

namespace {

using render::Motion;
using render::Pose;

class MotionTest : public support::WorldFixture {
 protected:
  Motion motion;
  engine::Animator* Unit() { return world->CreateObject("Unit")->AddComponent<engine::Animator>(); }
  Pose At(double time, const engine::Animator& a) {
    motion.BeginFrame(time, time);
    const Pose p = motion.PoseOf(a);
    motion.EndFrame();
    return p;
  }
};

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
  EXPECT_EQ(At(1.0, *a).offset.z, 0.0f) << "the punch starts from rest";
  EXPECT_GT(At(1.0 + Motion::kPunchSeconds / 2, *a).offset.z, 0.2f);
  EXPECT_TRUE(At(1.0 + Motion::kPunchSeconds + 0.01, *a).still());
  a->SetTrigger("attack");
  At(2.0, *a);
  EXPECT_GT(At(2.0 + Motion::kPunchSeconds / 2, *a).offset.z, 0.2f) << "a second trigger, a second punch";
}

TEST_F(MotionTest, DyingFallsOverWithinItsTimeAndStaysDown) {
  engine::Animator* a = Unit();
  a->SetBool("move", true);
  At(4.0, *a);
  a->SetBool("die", true);
  const float start = AngleOf(At(4.0, *a).rotation);
  const float half = AngleOf(At(4.0 + Motion::kFallSeconds / 2, *a).rotation);
  const float down = AngleOf(At(4.0 + Motion::kFallSeconds, *a).rotation);
  const float later = AngleOf(At(9.0, *a).rotation);
  EXPECT_LT(start, 1.0f);
  EXPECT_GT(half, 30.0f);
  EXPECT_NEAR(down, 85.0f, 0.5f);
  EXPECT_NEAR(later, down, 0.01f);
  EXPECT_LT(At(9.0, *a).offset.y, 0.0f) << "the fallen unit lies lower, not bobbing";
}

TEST_F(MotionTest, FlagsWaveOnlyOnceTheGameIsOver) {
  engine::Animator* flag = Unit();
  EXPECT_TRUE(At(0.4, *flag).still());
  flag->SetBool("gameOver", true);
  float widest = 0;
  for (int i = 0; i < 40; ++i) widest = std::max(widest, AngleOf(At(i / 40.0, *flag).rotation));
  EXPECT_GT(widest, 8.0f);
}

TEST_F(MotionTest, TheFingerTapsDownAndShrinksWhileTapping) {
  engine::Animator* finger = Unit();
  finger->SetBool("isTapTap", true);
  float deepest = 0, smallest = 1;
  for (int i = 0; i < 40; ++i) {
    const Pose p = At(i / 40.0, *finger);
    deepest = std::min(deepest, p.offset.y);
    smallest = std::min(smallest, p.scale);
  }
  EXPECT_LT(deepest, -0.05f);
  EXPECT_LT(smallest, 0.95f);
  finger->SetBool("isTapTap", false);
  EXPECT_TRUE(At(0.2, *finger).still());
}

TEST_F(MotionTest, AnimatorsNotDrawnInAFrameAreForgottenAndStartAfresh) {
  engine::Animator* a = Unit();
  At(1.0, *a);
  a->SetTrigger("attack");
  EXPECT_EQ(At(1.0, *a).offset.z, 0.0f);
  motion.BeginFrame(1.1, 1.1);
  motion.EndFrame();  // a frame without it
  EXPECT_TRUE(At(1.1, *a).still()) << "its punch was forgotten with it";
}

}  // namespace
