// The game's own battle drawn the way the window draws it: from the first fight to a crowd of
// three hundred units a frame stays within a few draw calls, and the batched picture is the
// one-shape-at-a-time picture but for rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/GlWindow.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlSession.h"
#include "app/session/Runner.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/match/EnemySpawner.h"
#include "game/match/GameManager.h"
#include "render/Renderer.h"

namespace {

// A third of the phone's pixels each way, for a quick software rasteriser.
constexpr int kWidth = 360, kHeight = 780;
constexpr std::size_t kMostDrawCalls = 30;

// The fight of the README's picture, with everyone too tough to fall so the crowd only grows.
std::string FightScript() {
  std::ostringstream s;
  for (int level = 0; level < 9; ++level)
    s << "content \"Tables/ZorbitData.json\" /datas/" << level << "/health 100000000\n";
  s << R"(pref tutorialBuyIndex 1
pref tutorialBuyIndexDouble 1
pref tutorialMergeIndex 1
pref tutorialRoadIndex 1
pref money 2000
boot SampleScene
frames 1
click "Start Button"
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 0
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
tap area 0
drag area 0 road 2
tap area 0
tap area 1
tap area 2
until roads.1.isFightCont == true 40
frames 20
)";
  return s.str();
}

// The creatures on the roads: eggs, sparks and flags have animators too, but are no units.
int Units(const engine::World& world) {
  int units = 0;
  world.ForEachObject([&](const engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (const auto* a = o.GetComponent<engine::Animator>(); a && a->controller == "creature") ++units;
  });
  return units;
}

struct Picture {
  std::vector<std::uint8_t> rgb;
  render::RenderStats stats;
};

class BattleDrawingTest : public ::testing::Test {
 protected:
  static headless::RunOptions Options() {
    headless::RunOptions o;
    o.assetsDir = MM_ASSETS_DIR;
    o.memory = true;
    return o;
  }

  Picture Draw(bool batched) {
    renderer_.SetBatching(batched);
    renderer_.Draw(*runner_.world(), kWidth, kHeight);
    renderer_.SetBatching(true);
    return {desktop::ReadFramebuffer(kWidth, kHeight), renderer_.stats()};
  }

  // Draws the battle both ways and checks the count and the likeness.
  void Check(const std::string& when) {
    const Picture reference = Draw(false), batched = Draw(true);
    EXPECT_EQ(batched.stats.meshes, reference.stats.meshes) << when;
    EXPECT_EQ(batched.stats.uiQuads, reference.stats.uiQuads) << when;
    EXPECT_GT(reference.stats.drawCalls, batched.stats.meshes / 2)
        << when << ": one call a shape, near enough";
    EXPECT_LE(batched.stats.drawCalls, kMostDrawCalls) << when;
    int beyondRounding = 0, far = 0;
    for (std::size_t i = 0; i + 2 < batched.rgb.size(); i += 3) {
      int most = 0;
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(batched.rgb[i + k] - reference.rgb[i + k]));
      beyondRounding += most > 2;
      far += most > 40;
    }
    EXPECT_LT(beyondRounding, kWidth * kHeight / 2000) << when;
    EXPECT_LT(far, kWidth * kHeight / 10000) << when;
  }

  const bool offscreen_ = setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0;
  desktop::SdlSession sdl_{false};
  desktop::GlWindow window_{{"battle drawing test", kWidth, kHeight, false, false}};
  render::Renderer renderer_;
  std::ostringstream trace_, diagnostics_;
  headless::Runner runner_{Options(), trace_};
};

TEST_F(BattleDrawingTest, FromTheFirstFightToACrowdOfThreeHundredAFrameTakesAFewDrawCalls) {
  renderer_.Init(render::Renderer::DefaultFontPath());
  ASSERT_EQ(runner_.RunScript(FightScript(), diagnostics_), 0) << diagnostics_.str() << trace_.str();
  engine::World& world = *runner_.world();
  const int first = Units(world);
  ASSERT_GE(first, 4) << "the fight has begun: our three and the enemies they meet";
  Check("the first fight, " + std::to_string(first) + " units");

  EnemySpawner* spawner = EnemySpawner::Instance();
  ASSERT_NE(spawner, nullptr);
  // A queue of enemies on each road's spawning spot at once; they hatch and get going.
  const int perRoad = (300 - first) / 3 + 2;
  for (int i = 0; i < perRoad; ++i)
    for (int road = 0; road < 3; ++road) spawner->enemySpawn(road);
  for (int f = 0; f < 600 && Units(world) < 300; ++f) world.Step(1.0 / 60);
  ASSERT_GE(Units(world), 300);
  for (int f = 0; f < 30; ++f) world.Step(1.0 / 60);
  GameManager* match = GameManager::Instance();
  ASSERT_TRUE(match && !match->isFinish) << "the crowd is drawn while the match goes on";
  Check("a crowd of " + std::to_string(Units(world)) + " units");
}

}  // namespace
