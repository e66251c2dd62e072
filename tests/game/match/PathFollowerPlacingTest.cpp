// A unit standing still on its road is not placed again while nothing it was placed from has
// changed; any change of those places it again.

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/BezierPath.h"
#include "engine/world/World.h"
#include "framework/core/states/StateBrain.h"
#include "game/match/PathFollower.h"

namespace {

constexpr double kFrame = 1.0 / 60;

float Gap(const engine::Vec3& a, const engine::Vec3& b) {
  return engine::Vec3::Distance(a, b);
}

// One world serves both passes and is not reset between cases, so changes pile up: a later case
// runs with the parent already moved and the road already reshaped.
TEST(PathFollowerPlacing, AStandingUnitFollowsEveryChangeOfWhatPlacesIt) {
  Vandrel::Core::States::ResetSharedStates();
  engine::World world;
  world.BeginBatch();
  engine::GameObject* level = world.CreateObject("Level");
  engine::GameObject* roadObject = world.CreateObject("Road", level);
  auto* road = roadObject->AddComponent<engine::BezierPath>();
  road->points = {{0, 0, 0}, {1, 0, 3}, {-1, 0, 6}, {0, 0, 9}};
  // The unit and the road hang under different parents, so either can be moved without carrying
  // the other along.
  engine::GameObject* spawner = world.CreateObject("Spawner");
  engine::GameObject* unitObject = world.CreateObject("Unit", spawner);
  auto* unit = unitObject->AddComponent<PathFollower>();
  unit->path = road;
  // At speed 0 the unit does not advance by itself, so a new pose has to come from the change
  // under test.
  unit->speed = 0;
  world.EndBatch();
  world.Step(kFrame);

  for (const bool reverse : {false, true}) {
    unit->isReverse = reverse;
    struct Change {
      const char* name;
      std::function<void()> make;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"its parent moves",
         [&] {
           spawner->transform.localPosition = engine::Vec3{3, 0, 1};
         }},
        {"its parent turns", [&] { spawner->transform.localRotation = engine::Quat::Euler(0, 35, 0); }},
        {"the road's object moves",
         [&] {
           // Moves the road's parent, not the road, so the change reaches the path only through
           // the hierarchy.
           level->transform.localPosition = engine::Vec3{-2, 0, 4};
         }},
        {"the road's points change",
         [&] {
           // Writes one point in place, without going through SetPoints; the unit must follow this
           // too.
           road->points[3] = {0, 0, 12};
         }},
        {"the road's points are set",
         [&] {
           road->SetPoints({{0, 0, 0}, {2, 0, 3}, {-2, 0, 6}, {0, 0, 8}});
         }},
        {"something else moves the unit",
         [&] {
           // The road still decides the pose: the unit has to be back on it after one step.
           unitObject->transform.SetPosition({20, 0, 20});
         }},
        {"something else turns the unit",
         [&] { unitObject->transform.localRotation = engine::Quat::Euler(0, 77, 0); }},
        {"it is told to stop at the ends",
         [&] { unit->endOfPathInstruction = engine::EndOfPathInstruction::Stop; }},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(reverse ? "walking backwards" : "walking forwards");
      SCOPED_TRACE(change.name);
      // Lets the unit settle first, so that the change meets one already placed and standing.
      world.Step(kFrame);
      change.make();
      world.Step(kFrame);
      // The expected pose is read from the road as it is after the change, at the unit's own
      // distance.
      const float d = unit->distance();
      const engine::Transform& t = unitObject->transform;
      EXPECT_LT(Gap(t.position(), road->GetPointAtDistance(d, unit->endOfPathInstruction)), 1e-4f);
      engine::Quat facing = road->GetRotationAtDistance(d, unit->endOfPathInstruction);
      // Multiplying from the left turns about the world's vertical: a heading of 30 degrees
      // becomes 210.
      if (reverse) facing = engine::Quat::Euler(0, 180, 0) * facing;
      EXPECT_LT(engine::Quat::Angle(t.rotation(), facing), 0.05f);
    }
  }
}

}  // namespace
