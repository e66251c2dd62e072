#pragma once
// What the game tests share: a log sink that keeps its lines, a component that notes its
// activation changes, and a fixture holding a world with in-memory settings.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/states/StateBrain.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Prefs.h"
#include "platform/World.h"

namespace gametest {

class RecordingLog final : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view message) override {
    if (level == engine::LogLevel::Error)
      errors.emplace_back(message);
    else
      infos.emplace_back(message);
  }
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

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
  RecordingLog log;
  std::unique_ptr<engine::World> world;
};

}  // namespace gametest
