#pragma once
// The road sensor of enemies: walks while the way ahead is clear, stands while any unit is there.
// Fights are always started from the player's side.

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class LineCastEnemy : public engine::Component {
 public:
  std::int32_t layerTrack = 0;
  float distanceFactor = 1.5f;

  void Update() override;
  void Fields(engine::FieldVisitor& f) override {
    f("layerTrack", layerTrack);
    f("distanceFactor", distanceFactor);
  }
};
