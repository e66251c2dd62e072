#pragma once
// The road sensor of the player's units: looks a short way ahead every frame, walks or stands,
// starts a fight with a ready enemy of the same road, and frees the road's start slot once the
// unit has walked away from it. The board switches it off on a bought egg; deployment on.

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class LineCastTrack : public engine::Component {
 public:
  std::int32_t layerTrack = (1 << engine::Layers::Player) | (1 << engine::Layers::Enemy);
  float distanceFactor = 1.5f;

  void Update() override;
  void Fields(engine::FieldVisitor& f) override {
    f("layerTrack", layerTrack);
    f("distanceFactor", distanceFactor);
  }
};
