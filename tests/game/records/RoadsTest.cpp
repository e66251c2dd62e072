// The road records and the fight manager: every level copy brings fresh records that name its own
// road slots, and the fight manager takes the main camera before its first frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Camera.h"
#include "framework/core/level/LevelBrain.h"
#include "game/BoardScene.h"
#include "game/match/FightList.h"
#include "game/records/Roads.h"

namespace boardtest {
namespace {

// Fresh means no fighters, isFightCont false and isSpawnCont true. The two flags start with
// opposite values, so a record that is merely zeroed does not pass.
testing::AssertionResult Fresh(const Roads& record) {
  if (record.fightersAll.empty() && !record.isFightCont && record.isSpawnCont)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << record.fightersAll.size() << " fighters, isFightCont "
                                     << record.isFightCont << ", isSpawnCont " << record.isSpawnCont;
}

// Climbs from the object through its parents until it meets root. The root counts as inside
// itself, and a null object gives false because the loop never begins.
bool Inside(const engine::GameObject* o, const engine::GameObject& root) {
  for (const engine::Transform* t = o ? &o->transform : nullptr; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

TEST(RoadRecordTest, ANewRecordIsIdleAndStillSpawning) {
  const Roads record;
  EXPECT_TRUE(Fresh(record));
  EXPECT_EQ(record.road.Get(), nullptr);
}

using RoadsTest = BoardTest;

TEST_F(RoadsTest, EachLevelCopyHasFreshRecordsNamingItsOwnSlotsAndFlags) {
  FinishTutorial();
  Boot();
  auto* levels = Vandrel::Core::Level::LevelBrain::Instance();
  ASSERT_NE(levels, nullptr);
  // The first round checks the booted level and then spoils its records; the second finds out
  // whether any of that survived the restart. Level and manager are looked up anew in each round,
  // as the restart replaces them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first copy" : "after a restart");
    engine::GameObject* level = levels->currentLevelObject.Get();
    ASSERT_NE(level, nullptr);
    FightList* fights = FightList::Instance();
    ASSERT_NE(fights, nullptr);
    // Instance() must have moved on to the manager of the current copy; one left over from the
    // copy before would fail here.
    ASSERT_TRUE(Inside(&fights->gameObject(), *level));
    ASSERT_EQ(fights->roadsList.size(), 3u);
    for (std::size_t r = 0; r < fights->roadsList.size(); ++r) {
      SCOPED_TRACE("road " + std::to_string(r));
      // A reference, not a copy: the changes at the end of the loop body have to land in the
      // manager's own list.
      Roads& record = fights->roadsList[r];
      EXPECT_TRUE(Fresh(record));
      ASSERT_NE(record.road.Get(), nullptr);
      EXPECT_FALSE(record.road->isTemplate());
      EXPECT_TRUE(Inside(record.road.Get(), *level));
      EXPECT_TRUE(Inside(record.ourFlag.Get(), *level));
      EXPECT_TRUE(Inside(record.enemyFlag.Get(), *level));
      // A road's position in the list is the index its slot names.
      EXPECT_EQ(record.road->GetComponent<MergeState>()->roadIndex, static_cast<std::int32_t>(r));
      EXPECT_EQ(record.road->tag, "RoadArea");
      // What this copy's match does to its records must not reach the next copy.
      record.isSpawnCont = false;
      record.isFightCont = true;
      record.fightersAll.emplace_back(record.ourFlag.Get());
      record.fightersAll.emplace_back(record.enemyFlag.Get());
    }
    // Restarts the same level and gives the new copy one frame before the next round looks at it.
    levels->LoadSameLevel(true, false);
    Frames(1);
  }
}

TEST_F(RoadsTest, TheFightManagerHoldsTheMainCameraFromItsFirstFrameOn) {
  FinishTutorial();
  Boot();
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_EQ(FightList::cam.Get(), engine::Camera::main());
  EXPECT_EQ(FightList::cam->gameObject().name, "Main Camera");
  // The restart brings a new fight manager, which must end up with the main camera as well.
  Vandrel::Core::Level::LevelBrain::Instance()->LoadSameLevel(true, false);
  Frames(1);
  EXPECT_EQ(FightList::cam.Get(), engine::Camera::main());
}

TEST(FightListCameraTest, IsTheCameraTaggedMainNotTheFirstOne) {
  // Declared before the world, which keeps a pointer to it, so it is destroyed after the world.
  support::CapturingLog log;
  engine::WorldServices services;
  services.log = &log;
  engine::World world(services);
  // Created first and left untagged: a manager that took the first camera it found would pick this
  // one.
  world.CreateObject("Side Camera")->AddComponent<engine::Camera>();
  engine::GameObject* main = world.CreateObject("Main Camera");
  main->tag = "MainCamera";
  auto* camera = main->AddComponent<engine::Camera>();
  world.CreateObject("Battle")->AddComponent<FightList>();
  world.Step(1.0 / 60);
  EXPECT_EQ(FightList::cam.Get(), camera);
  EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace boardtest
