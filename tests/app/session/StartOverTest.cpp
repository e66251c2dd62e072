// A world started over (World::StartOver) plays the game as a new world does: what a sitting left
// behind (a level half played, the upgrade mode open with time stopped, tweens, routines, timed
// destructions) never reaches the next one, and the content is read once. A scene built again by
// copying its objects kept as templates (AssetStore::BuildSceneTemplates, World::InstantiateAll)
// plays as one read from its file. The settings fuzzer plays every input this way.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/Pressable.h"
#include "app/session/Snapshot.h"
#include "engine/content/AssetStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameTypes.h"
#include "support/CapturingLog.h"

namespace {

using Prefs = std::vector<std::pair<std::string, std::int32_t>>;

struct Sitting {
  const char* name;
  Prefs prefs;
  std::vector<const char*> buttons;  // pressed in turn, two frames apart
  int playFrames;
};

// What a sitting shows: the snapshot (state, level, money, areas, units, stored settings) and the
// log, both from the scene's first Awake on.
struct Outcome {
  std::string snapshot;
  std::string log;
};

class StartOverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Vandrel::Core::RegisterFrameworkTypes();
    RegisterGameTypes();
  }
  void TearDown() override {
    world.reset();
    Vandrel::Core::States::ResetSharedStates();
  }

  void NewWorld() {
    templates.clear();
    world.reset();
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    services.contentRoot = MM_ASSETS_DIR;
    world = std::make_unique<engine::World>(services);
    world->SetScreen({1080, 2340, {0, 0, 1080, 2340}});
    scene = world->assets().ReadScene("SampleScene");
  }

  void Click(const char* name) {
    const headless::Pressable target = headless::FindPressable(*world, name);
    ASSERT_TRUE(target) << "no button \"" << name << "\" on screen";
    target.Press();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0 / 60);
  }

  // From the file, as the game builds it, or by copying the scene's templates.
  Outcome Play(const Sitting& s, bool byCopy = false) {
    for (const auto& [key, value] : prefs.All()) prefs.DeleteKey(key);
    for (const auto& [key, value] : s.prefs) prefs.SetInt(key, value);
    log.lines.clear();
    Vandrel::Core::States::ResetSharedStates();
    if (byCopy) {
      if (templates.empty()) templates = world->assets().BuildSceneTemplates(*scene);
      world->InstantiateAll(templates);
    } else {
      world->assets().BuildScene(*scene);
    }
    world->StartNewComponents();
    Frames(2);
    for (const char* button : s.buttons) {
      Click(button);
      Frames(2);
    }
    Frames(s.playFrames);
    return {headless::TakeSnapshot({"SampleScene", nullptr}).dump(1), log.Text()};
  }

  engine::MemoryPrefs prefs;
  support::CapturingLog log;
  std::unique_ptr<engine::World> world;
  std::shared_ptr<const engine::PreparedScene> scene;
  std::vector<engine::GameObject*> templates;
};

// A new player is in the first lesson, where the HUD offers no upgrade button.
const Sitting kNewPlayer{"a new player", {}, {"Start Button"}, 60};
const Sitting kReturning{"a returning player",
                         {{"money", 5000},
                          {"activeAreas", 4},
                          {"buyAreasCount", 2},
                          {"state_0", 3},
                          {"state_1", 2},
                          {"levelindex", 2},
                          {"levelnum", 3},
                          {"tutorialBuyIndex", 1},
                          {"tutorialBuyIndexDouble", 1},
                          {"tutorialMergeIndex", 1},
                          {"tutorialRoadIndex", 1}},
                         {"Start Button", "Upgrade Button", "Done Button"},
                         90};
const Sitting kOutOfRange{"stored values out of range",
                          {{"money", 2147483647},
                           {"activeAreas", 2147483647},
                           {"buyAreasCount", -5},
                           {"state_0", 2147483647},
                           {"levelindex", 99999},
                           {"tutorialBuyIndex", -1}},
                          {"Start Button"},
                          60};
// Left in the upgrade mode, time stopped, with the level's fights under way.
const Sitting kLeftInUpgrade{"left in the upgrade mode",
                             {{"money", 100000},
                              {"activeAreas", 6},
                              {"buyAreasCount", 4},
                              {"levelindex", 4},
                              {"tutorialBuyIndex", 1},
                              {"tutorialBuyIndexDouble", 1},
                              {"tutorialMergeIndex", 1},
                              {"tutorialRoadIndex", 1}},
                             {"Start Button", "Upgrade Button"},
                             240};

}  // namespace

TEST_F(StartOverTest, ASittingAfterAnotherOnTheSameWorldPlaysAsOnANewWorld) {
  const std::vector<const Sitting*> sittings{&kNewPlayer, &kReturning, &kOutOfRange, &kLeftInUpgrade};
  std::vector<Outcome> fresh;
  for (const Sitting* s : sittings) {
    NewWorld();
    fresh.push_back(Play(*s));
  }
  // Each after every other on one world, built by copying: the one before left its state behind.
  for (std::size_t before = 0; before < sittings.size(); ++before) {
    NewWorld();
    for (std::size_t i = 0; i < sittings.size(); ++i) {
      if (i == before) continue;
      Play(*sittings[before], true);
      world->StartOver();
      const Outcome again = Play(*sittings[i], true);
      world->StartOver();
      SCOPED_TRACE(std::string(sittings[i]->name) + " after " + sittings[before]->name);
      EXPECT_EQ(again.snapshot, fresh[i].snapshot);
      EXPECT_EQ(again.log, fresh[i].log);
    }
  }
}

TEST_F(StartOverTest, TheContentIsReadOnceAndTheSceneLeavesNothingBehind) {
  NewWorld();
  Play(kReturning, true);
  world->StartOver();
  const std::size_t levelReads = world->assets().readCount("Prefabs/Levels/Level 3");
  ASSERT_EQ(levelReads, 1u);
  std::size_t left = 0;
  world->ForEachObject([&](engine::GameObject&) { ++left; });
  EXPECT_EQ(left, 0u) << "every scene object goes";

  Play(kReturning, true);
  EXPECT_EQ(world->assets().readCount("Prefabs/Levels/Level 3"), levelReads);
  EXPECT_EQ(world->assets().readCount("Scenes/SampleScene"), 1u);
}
