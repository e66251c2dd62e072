#pragma once
// The listeners of a tappable object in the 3D scene; the buy manager invokes them when a press
// hits the object.

#include "engine/scene/ClickEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class SpriteButton : public engine::Component {
 public:
  engine::Event onClick;

  void Fields(engine::FieldVisitor& f) override { f("onClick", onClick); }
};
