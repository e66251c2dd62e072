#pragma once
// Keeps a health bar hovering above the unit it was placed under, at a fixed tilt. Before its first
// frame it leaves its parent for the scene root; then it follows only the unit's position.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"

class Slider_LookAt : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::GameObject> targetTrans;
};
