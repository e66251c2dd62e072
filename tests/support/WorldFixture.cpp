/*
 * Keeps the world together with the services it is given by pointer. Every new world goes through
 * Rebuild, which picks up `contentRoot` and `seed` as they are then.
 */
#include "support/WorldFixture.h"

namespace support {

WorldFixture::WorldFixture() {
  Rebuild();
}

WorldFixture::~WorldFixture() {
  world.reset();
}

void WorldFixture::Rebuild() {
  // Only one world runs at a time: the old one goes first.
  world.reset();
  world = std::make_unique<engine::World>(Services());
}

engine::WorldServices WorldFixture::Services() {
  engine::WorldServices services;
  services.prefs = &prefs;
  services.log = &log;
  services.events = &events;
  services.contentRoot = contentRoot;
  services.seed = seed;
  return services;
}

// A second call keeps the same folder and its files but still replaces the world, so fetch
// anything taken from `world` again.
const TempDir& WorldFixture::OwnContent() {
  if (!ownContent_) ownContent_ = std::make_unique<TempDir>();
  contentRoot = ownContent_->root();
  Rebuild();
  return *ownContent_;
}

void WorldFixture::Steps(int frames, double dt) {
  for (int i = 0; i < frames; ++i) world->Step(dt);
}

engine::GameObject* WorldFixture::Object(const std::string& name, engine::GameObject* parent) {
  return world->CreateObject(name, parent);
}

}  // namespace support
