#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/BezierPath.h"
#include "engine/world/World.h"
#include "framework/core/states/StateBrain.h"
#include "game/match/PathFollower.h"

namespace {

// A backward unit faces the way it walks: the path's facing turned half round about the world's
// vertical, so a climbing road's slope is kept, not mirrored.
TEST(PathFollowerFacing, ABackwardUnitTurnsHalfRoundAboutTheVertical) {
  Vandrel::Core::States::ResetSharedStates();
  engine::World world;
  world.BeginBatch();
  auto* road = world.CreateObject("Road")->AddComponent<engine::BezierPath>();
  road->points = {{0, 0, 0}, {0, 1, 3}, {0, 2, 6}, {0, 3, 9}};  // a steady climb
  auto* unit = world.CreateObject("Unit")->AddComponent<PathFollower>();
  unit->path = road;
  unit->isReverse = true;
  unit->speed = 1.5f;
  world.EndBatch();
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);

  const float d = unit->distance();
  const engine::Vec3 along = road->GetRotationAtDistance(d).EulerAngles();
  const engine::Quat expected = engine::Quat::Euler(along.x, along.y + 180, along.z);
  EXPECT_LT(engine::Quat::Angle(unit->transform().rotation(), expected), 0.01f);
  // It faces back along the road (towards its start) and keeps the road's slope.
  const engine::Vec3 roadAhead = road->GetRotationAtDistance(d) * engine::Vec3{0, 0, 1};
  const engine::Vec3 facing = unit->transform().forward();
  EXPECT_LT(facing.z, -0.9f * std::abs(roadAhead.z));
  EXPECT_NEAR(facing.y, roadAhead.y, 1e-3f);
}

}  // namespace
