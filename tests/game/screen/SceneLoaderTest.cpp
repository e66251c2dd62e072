// The loading screen: the bar starts empty, follows the load's progress but never faster than a
// full bar in the shortest fill, shows full once it reaches 0.9, and the gameplay scene takes over
// on the next frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "game/GameScene.h"
#include "game/GameTypes.h"
#include "game/screen/SceneLoader.h"
#include "support/CapturingLog.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace gametest {
namespace {

// Kept outside the world because the scene loader builds the probe from JSON, which leaves no way
// to hand it a list, and because the notes must be readable whatever happens to the scene. The
// list is shared by the whole test program, so the fixture clears it for each test.
std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// Stands for the gameplay scene: notes its Start and its Updates with the frame count.
class GameplayProbe final : public engine::Component {
 public:
  void Start() override {
    Notes().push_back("Start@" + std::to_string(engine::World::Current().frameCount()));
  }
  void Update() override {
    Notes().push_back("Update@" + std::to_string(engine::World::Current().frameCount()));
  }
};

// Runs the real loader on small scenes written to a temporary folder. The constructor registers
// the types and writes the scenes, and Boot then builds a world on them; tests step that world
// themselves, so frame times are fully under their control.
class LoadingScreen : public testing::Test {
 protected:
  LoadingScreen() {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    // The name is what the JSON below refers to, so it must be registered before a scene using it
    // is loaded.
    engine::TypeRegistry::Global().AddComponent<GameplayProbe>("GameplayProbe");
    Notes().clear();
    // The scene leaves the bar most of the way full; the loader empties it before anything else.
    content.Write("Scenes/Loading.json", R"({"type": "Scene", "objects": [
      {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.7}]},
      {"name": "Loader", "components": [{"type": "SceneLoader", "targetFillImage": "Bar"}]}]})");
    content.Write("Scenes/Bare Loading.json", R"({"type": "Scene", "objects": [
      {"name": "Loader", "components": [{"type": "SceneLoader"}]}]})");
    content.Write("Scenes/SampleScene.json", R"({"type": "Scene", "objects": [
      {"name": "Gameplay", "components": [{"type": "GameplayProbe"}]}]})");
  }
  // The world points to the log and reads from the content folder, so it goes before either of
  // them.
  ~LoadingScreen() override { world.reset(); }

  // Stops short of the first frame: the loader has started, so the bar is emptied and the load
  // begun, but no frame time has passed yet.
  void Boot(const char* scene = "Loading") {
    engine::WorldServices services;
    services.log = &log;
    services.contentRoot = content.root();
    world = std::make_unique<engine::World>(services);
    world->LoadScene(scene);
    world->StartNewComponents();
  }
  // Null when the scene has no loader, as after the switch to the gameplay scene, or when the
  // loader has no bar. Tests that dereference it do so while the loading scene is up.
  engine::Image* Bar() const {
    SceneLoader* loader = world->FindFirstObjectOfType<SceneLoader>();
    return loader ? loader->fillImage() : nullptr;
  }

  support::TempDir content;
  support::CapturingLog log;
  std::unique_ptr<engine::World> world;
};

TEST_F(LoadingScreen, AnInstantLoadStillFillsTheBarOverTheShortestFill) {
  Boot();
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.0f) << "emptied before the load starts, whatever the scene said";
  // At this rate a frame adds 4.5 / 60 = 0.075, so 0.9 takes twelve frames, which is 0.2 s.
  const double dt = 1.0 / 60;
  // 0.9 in the shortest fill, 0.2 s.
  const double perFrame = 0.9 / 0.2 * dt;
  float last = 0;
  int frames = 0;
  while (Bar()->fillAmount() < 1.0f) {
    world->Step(dt);
    ++frames;
    const float fill = Bar()->fillAmount();
    ASSERT_LE(frames, 60) << "the bar never filled";
    // The filling frame jumps from at most 0.9 to 1, which is no ordinary step, so it is kept out
    // of the two checks below.
    if (fill == 1.0f) break;
    ASSERT_LE(fill, 0.9f) << "frame " << frames << ": the bar runs ahead of the load";
    ASSERT_NEAR(fill - last, perFrame, 1e-5) << "frame " << frames << ": as fast as it may";
    last = fill;
  }
  EXPECT_GE(world->time(), 0.2 - 1e-6) << "the switch is allowed only once 0.2 s of frame time have passed";
  // One extra frame is allowed, since rounding in the summed steps can leave the bar just short of
  // 0.9 after the twelfth.
  EXPECT_LE(world->time(), 0.2 + dt + 1e-6);
  EXPECT_EQ(world->activeScene(), "Loading") << "the frame that fills the bar still shows it";
  EXPECT_TRUE(Notes().empty());
}

// One run of the loading screen: the clock's scale, the frames to step and the bar expected after
// each. frames and fills must have the same length.
struct FrameCase {
  const char* label;
  friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.label; }
  double timeScale;
  std::vector<double> frames;  // unscaled durations
  std::vector<float> fills;    // the bar after each frame
};

class LoadingFrames : public LoadingScreen, public testing::WithParamInterface<FrameCase> {};

TEST_P(LoadingFrames, TheBarMovesByTheGameTimeOfEachFrameAndLandsOnTheLoad) {
  const FrameCase& c = GetParam();
  Boot();
  // Set after Boot, so it governs the frames below. Their durations are unscaled, and the bar
  // moves by the duration times this scale.
  world->SetTimeScale(c.timeScale);
  std::vector<float> fills;
  for (double d : c.frames) {
    world->Step(d);
    fills.push_back(Bar()->fillAmount());
  }
  ASSERT_EQ(fills.size(), c.fills.size());
  for (std::size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], c.fills[i], 1e-6) << "frame " << i + 1;
  EXPECT_EQ(world->activeScene(), "Loading");
}

// In UnevenFrames the steps are 0.02 * 4.5 = 0.09, then 0.45, 0.045 and 0.18, which add up to
// 0.765. HalfSpeedClock halves each duration first: 0.1 s counts as 0.05 s and adds 0.225.
// OneLongFrame would add 13.5 but is held at the load's 0.9, which shows as 1. With a stopped
// clock nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingFrames,
    testing::Values(
        // At most 4.5 a second (0.9 in 0.2 s). The fourth frame would carry the bar to 1.0; it
        // stops on the load's 0.9 and shows full.
        FrameCase{"TwentiethsOfASecond", 1, {0.05, 0.05, 0.05, 0.1}, {0.225f, 0.45f, 0.675f, 1}},
        FrameCase{"OneLongFrame", 1, {3.0}, {1}},
        FrameCase{"UnevenFrames", 1, {0.02, 0.1, 0.01, 0.04}, {0.09f, 0.54f, 0.585f, 0.765f}},
        FrameCase{"HalfSpeedClock", 0.5, {0.1, 0.1, 0.1, 0.4}, {0.225f, 0.45f, 0.675f, 1}},
        FrameCase{"StoppedClock", 0, {1, 1, 1}, {0, 0, 0}}),
    support::CaseName());

TEST_F(LoadingScreen, TheGameplaySceneTakesOverOnTheFrameAfterTheBarIsFull) {
  Boot();
  // Half a second allows 2.25, more than the whole bar, so this single frame fills it.
  world->Step(0.5);
  ASSERT_NE(Bar(), nullptr);
  ASSERT_FLOAT_EQ(Bar()->fillAmount(), 1.0f);
  EXPECT_EQ(world->activeScene(), "Loading");

  world->Step(0.5);
  EXPECT_EQ(world->activeScene(), "SampleScene");
  EXPECT_EQ(world->FindFirstObjectOfType<SceneLoader>(), nullptr)
      << "the loading scene is gone, loader and all";
  // The probe starts while the count is still 1, before the second frame begins, and gets its
  // first Update in that same step as frame 2. No Update may come before Start.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Start@1", "Update@2"})) << "started before its first frame";
  // The loader's routine must not outlive the scene it ran in.
  EXPECT_EQ(world->runningRoutineCount(), 0u);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(LoadingScreen, WithoutABarTheGameStillComesUp) {
  Boot("Bare Loading");
  // One second of frames, well beyond the 0.2 s the shortest fill needs.
  for (int i = 0; i < 60; ++i) world->Step(1.0 / 60);
  EXPECT_EQ(world->activeScene(), "SampleScene");
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(LoadingScreen, AMissingGameplaySceneIsReportedAndTheLoadingScreenStays) {
  // Has to happen before Boot, which is where the load begins.
  std::filesystem::remove(std::filesystem::path(content.root()) / "Scenes/SampleScene.json");
  Boot();
  // Reported as soon as the load is tried, before any frame is stepped, and only once.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("SampleScene"), std::string::npos) << log.errors()[0];
  // Two seconds is ten times the shortest fill, so a bar still at 0 has not been moved by time
  // alone.
  for (int i = 0; i < 120; ++i) world->Step(1.0 / 60);
  EXPECT_EQ(world->activeScene(), "Loading");
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.0f);
}

// The game's own loading screen and content: while the bar fills, its frames load what the game
// scene's build and its start-up will load, the level the stored progress names among them, so
// that the switch finds it loaded; no other level is read.
struct StoredLevelCase {
  const char* name;
  // When false the key is left out of the prefs altogether, as for a new player, and levelIndex is
  // not used.
  bool stored;
  std::int32_t levelIndex;
  // The level's content name. Its world prefab has the same name under "Prefabs/".
  const char* level;
  friend void PrintTo(const StoredLevelCase& c, std::ostream* os) { *os << c.name; }
};

class GameLoadingScreen : public testing::TestWithParam<StoredLevelCase> {};

TEST_P(GameLoadingScreen, TheBarsFramesLoadWhatTheGameSceneWillLoad) {
  const StoredLevelCase& c = GetParam();
  // The shipped content uses engine, framework and game components, so all three sets are
  // registered before its scene is loaded.
  engine::RegisterEngineTypes();
  Vandrel::Core::RegisterFrameworkTypes();
  RegisterGameTypes();
  engine::MemoryPrefs prefs;
  if (c.stored) prefs.SetInt("levelindex", c.levelIndex);
  support::CapturingLog log;
  engine::WorldServices services;
  services.log = &log;
  services.prefs = &prefs;
  services.contentRoot = MM_ASSETS_DIR;
  engine::World world(services);
  world.LoadScene("Loading");
  world.StartNewComponents();

  const std::string level = c.level;
  const std::string levelWorld = "Prefabs/" + level;
  const std::vector<std::string> startUp = {"Global Settings",
                                            "UI Settings",
                                            "Level Settings",
                                            "Sounds/SoundDatas/buy",
                                            "PoolObject/Datas/Coin",
                                            "Tables/ZorbitData",
                                            "Prefabs/Pieces/Piece 1",
                                            level,
                                            levelWorld};
  // Twelve frames make 0.2 s, so the bar can be full at the last of them at the earliest. The
  // switch needs one more frame, so whatever has been read by now was read by the loading screen.
  for (int frame = 0; frame < 12; ++frame) world.Step(1.0 / 60);
  ASSERT_EQ(world.activeScene(), "Loading") << "the bar is not full yet";
  for (const std::string& name : startUp) EXPECT_EQ(world.assets().readCount(name), 1u) << name;

  // The limit of 60 frames keeps a load that never finishes from hanging the test; the assertion
  // after it then fails.
  for (int frame = 0; frame < 60 && world.activeScene() != "SampleScene"; ++frame) world.Step(1.0 / 60);
  ASSERT_EQ(world.activeScene(), "SampleScene");
  // Still one read each after the switch: the game scene used what was already loaded and did not
  // read it a second time.
  for (const std::string& name : startUp) EXPECT_EQ(world.assets().readCount(name), 1u) << name << " again";
  for (const char* other : {"Levels/Level 2", "Levels/Level 5", "Prefabs/Levels/Level 3"})
    if (other != level && other != levelWorld) {
      // A sample of levels other than the stored one; a single read would mean the loading screen
      // fetches more than the player needs.
      EXPECT_EQ(world.assets().readCount(other), 0u) << other;
    }
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The game's own content takes the loading screen's frames some work: with frames long enough
// for the bar to go anywhere, it shows the load's progress, rising to 0.9 as the work is done.
TEST(GameLoadingBar, FollowsTheRealLoad) {
  engine::RegisterEngineTypes();
  Vandrel::Core::RegisterFrameworkTypes();
  RegisterGameTypes();
  engine::MemoryPrefs prefs;
  support::CapturingLog log;
  engine::WorldServices services;
  services.log = &log;
  services.prefs = &prefs;
  services.contentRoot = MM_ASSETS_DIR;
  engine::World world(services);
  world.LoadScene("Loading");
  world.StartNewComponents();
  // Looks the loader up on each call and does not check for null, so it may be used only while the
  // loading scene is up. The loop tests the active scene first for that reason, and the frame that
  // fills the bar does not switch yet.
  const auto bar = [&] { return world.FindFirstObjectOfType<SceneLoader>()->fillImage()->fillAmount(); };
  std::vector<float> fills;
  while (world.activeScene() == "Loading" && bar() < 1 && fills.size() < 100) {
    // Half a second lets the bar move by 2.25, so the speed limit never holds it back and each
    // value is the load's own progress.
    world.Step(0.5);
    fills.push_back(bar());
  }
  ASSERT_GE(fills.size(), 4u) << "the game scene's content is more than a few frames' work";
  ASSERT_EQ(fills.back(), 1.0f);
  // Leaves out the last value, the full bar, which has no progress below 0.9 to compare. Writing i
  // + 1 < size also avoids subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < fills.size(); ++i) {
    // Strictly greater: each frame must get some of the work done, the first one included, which
    // is compared with the empty bar.
    EXPECT_GT(fills[i], i == 0 ? 0.0f : fills[i - 1]) << "frame " << i + 1 << ": it rises with the load";
    EXPECT_LT(fills[i], 0.9f) << "frame " << i + 1 << ": the load is not done yet";
  }
  world.Step(0.5);
  EXPECT_EQ(world.activeScene(), "SampleScene");
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// The stored index counts from zero, so 3 names Level 4. An index outside the list, whether -1 or
// 999, is expected to lead to Level 1, the same as nothing stored.
INSTANTIATE_TEST_SUITE_P(StoredProgress, GameLoadingScreen,
                         testing::Values(StoredLevelCase{"NothingStored", false, 0, "Levels/Level 1"},
                                         StoredLevelCase{"TheFourthLevel", true, 3, "Levels/Level 4"},
                                         StoredLevelCase{"ANegativeIndex", true, -1, "Levels/Level 1"},
                                         StoredLevelCase{"PastTheList", true, 999, "Levels/Level 1"}),
                         support::CaseName());

}  // namespace
}  // namespace gametest
