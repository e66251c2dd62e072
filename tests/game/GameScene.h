#pragma once
// What the game tests share: a component that notes its
// activation changes, and a fixture holding a world with in-memory settings.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameTypes.h"
#include "support/CapturingLog.h"

namespace gametest {

// Writes "<label> on" / "<label> off" into a shared list when its object is shown or hidden, so a
// test can see the order in which objects changed.
class ActivationNote final : public engine::Component {
 public:
  std::vector<std::string>* notes = nullptr;
  std::string label;
  void OnEnable() override {
    if (notes) notes->push_back(label + " on");
  }
  void OnDisable() override {
    if (notes) notes->push_back(label + " off");
  }
};

inline testing::AssertionResult Near(const engine::Vec3& got, const engine::Vec3& want,
                                     float tolerance = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.z - want.z) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                     << want.x << ", " << want.y << ", " << want.z << ")";
}

// The angle between two rotations, within a tolerance in degrees.
inline testing::AssertionResult SameRotation(const engine::Quat& got, const engine::Quat& want,
                                             float toleranceDegrees = 0.01f) {
  const float angle = engine::Quat::Angle(got, want);
  if (angle <= toleranceDegrees) return testing::AssertionSuccess();
  const engine::Vec3 e = got.EulerAngles();
  return testing::AssertionFailure() << "off by " << angle << " degrees; Euler angles (" << e.x << ", " << e.y
                                     << ", " << e.z << ")";
}

// A world with in-memory settings and a recording log. The framework's shared states are
// process-wide, so each test starts from none and leaves none behind.
class GameTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    Vandrel::Core::States::ResetSharedStates();
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    world = std::make_unique<engine::World>(services);
  }
  void TearDown() override {
    world.reset();
    Vandrel::Core::States::ResetSharedStates();
  }

  engine::GameObject* Object(const char* name, engine::GameObject* parent = nullptr) {
    return world->CreateObject(name, parent);
  }
  // Whole frames of a fixed duration on the game clock.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world->Step(kFrame);
  }

  engine::MemoryPrefs prefs;
  support::CapturingLog log;
  std::unique_ptr<engine::World> world;
};

// The gameplay scene of the built-in content in a world of its own, for the tests that play the
// game as a whole. The framework's shared states are process-wide, so each test starts from none
// and leaves none behind.
class SampleSceneTest : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60;

  static void SetUpTestSuite() {
    Vandrel::Core::RegisterFrameworkTypes();
    RegisterGameTypes();
  }
  void SetUp() override { Vandrel::Core::States::ResetSharedStates(); }
  void TearDown() override {
    world.reset();
    Vandrel::Core::States::ResetSharedStates();
  }

  // Loads "SampleScene", as the runner does, in a new world on `services` (the content root is
  // the built-in one); `prepare` may set the screen or change content files before anything is
  // read. With `levelStarted`, the loaded level counts as started, as if its start button had been
  // pressed before the first frame. The scene's Starts have run, no frame has.
  void LoadSampleScene(engine::WorldServices services,
                       const std::function<void(engine::World&)>& prepare = {}, bool levelStarted = false) {
    services.contentRoot = MM_ASSETS_DIR;
    world = std::make_unique<engine::World>(services);
    if (prepare) prepare(*world);
    world->assets().LoadScene("SampleScene");
    if (levelStarted)
      if (auto* levels = Vandrel::Core::Level::LevelBrain::Instance()) levels->isLevelStarted = true;
    world->StartNewComponents();
  }

  // Reset in TearDown, before the derived fixture's settings and sinks go.
  std::unique_ptr<engine::World> world;
};

}  // namespace gametest
