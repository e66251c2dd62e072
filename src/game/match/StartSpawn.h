#pragma once
// Starts its road's spawn loop when the level is started (at once if it already is); the loop
// lives as long as this component's object, or until the road has sent its wave. Before the start
// nothing comes down the road.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class StartSpawn : public engine::Component {
 public:
  std::int32_t index = 0;
  std::int32_t minSpawnTimer = 3;
  std::int32_t maxSpawnTimer = 6;
  // Enemies the road sends in the level, 0 (or less): no end.
  std::int32_t waveSize = 0;

  void Start() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& f) override {
    f("index", index);
    f("minSpawnTimer", minSpawnTimer);
    f("maxSpawnTimer", maxSpawnTimer);
    f("waveSize", waveSize);
  }

 private:
  void OnLevelStarted();
  void Launch();

  bool launched_ = false;
};
