#pragma once
// The player's end of a road, where an enemy loses the level: a line across the road at the share
// of its length where the match is lost (the rule's own number, so the two never disagree), with a
// gate over it. Calm while no enemy is near; as the nearest enemy of its road comes within
// `warnFrom` of the road's length it blinks between its calm and alarm colours, faster the nearer
// that enemy is, and stays alarmed once the level is lost. It only colours and places its own
// parts: no rule reads it.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/MeshRenderer.h"

class DangerLook : public engine::Component {
 public:
  std::int32_t road = 0;  // the road's index, as the units carry it
  engine::Handle<engine::BezierPath> path;
  std::vector<engine::Handle<engine::MeshRenderer>> parts;  // what blinks
  engine::Color alarm{0.95f, 0.12f, 0.1f, 1};
  float warnFrom = 0.3f;  // share of the road's length from the player's end

  // How near the nearest enemy of the road is: 0 none within warnFrom, 1 at the line.
  float danger() const { return danger_; }

  void Start() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override {
    f("road", road);
    f("path", path);
    f("parts", parts);
    f("alarm", alarm);
    f("warnFrom", warnFrom);
  }

 private:
  std::vector<engine::Color> calm_;  // each part's own colour
  float danger_ = 0;
  bool lost_ = false;
};
