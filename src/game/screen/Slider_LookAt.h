#pragma once
// Keeps a health bar hovering just above the unit it was placed under, at a fixed tilt (content
// gives both, so a bar sits over its own creature, whatever that creature's size). Before its first
// frame it leaves its parent for the scene root; then it follows only the unit's position, and goes
// once the unit has gone: whatever took the unit away (a level left, a fight cut short), no bar is
// left hovering over nothing.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

class Slider_LookAt : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  float height = 3.5f;  // above the unit's origin, in the world
  float tilt = 25;      // degrees about x, towards the camera
  void Fields(engine::FieldVisitor& f) override {
    f("height", height);
    f("tilt", tilt);
  }
  // The unit followed: none before its first frame, and once the unit is gone.
  const engine::GameObject* target() const { return targetTrans.Get(); }

 private:
  engine::Handle<engine::GameObject> targetTrans;
  bool following_ = false;  // placed under a unit: a bar put at the root has none to lose
};
