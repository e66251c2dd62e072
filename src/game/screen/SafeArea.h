#pragma once
// Fits a UI panel to the part of the screen that notches and rounded corners leave free, once,
// when the panel is created.

#include "engine/scene/Component.h"

class SafeArea : public engine::Component {
 public:
  void Awake() override;
};
