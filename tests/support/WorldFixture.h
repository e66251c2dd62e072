#pragma once
// A world for a test, on capturing services: the log, analytics events and settings in memory.
// Frames run for a fixed duration on the game clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "support/CapturingEvents.h"
#include "support/CapturingLog.h"
#include "support/TempDir.h"

namespace support {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // The world exists from the start, so that a derived fixture's constructor can build in it.
  WorldFixture();
  ~WorldFixture() override;

  // A fresh world on the same services, for a test that changed `contentRoot` or `seed`, or that
  // plays a restart of the program over the settings stored so far.
  void Rebuild();
  engine::WorldServices Services();

  // Points the world at a content folder of the test's own, empty at first and removed after the
  // world has gone, and rebuilds the world on it. A fixture keeps it as a member:
  // `const support::TempDir& content = OwnContent();`.
  const TempDir& OwnContent();

  // Runs `frames` frames of `dt` seconds each.
  void Steps(int frames, double dt = kFrame);
  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr);

  // Declared before the world, so that they outlive everything the world calls as it goes.
  CapturingLog log;
  CapturingEvents events;
  engine::MemoryPrefs prefs;
  std::string contentRoot;
  std::uint64_t seed = engine::WorldServices{}.seed;

 private:
  std::unique_ptr<TempDir> ownContent_;

 protected:
  std::unique_ptr<engine::World> world;
};

}  // namespace support
