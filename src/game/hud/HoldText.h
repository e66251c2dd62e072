#pragma once
// Names the label of a money pop-up.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Text.h"

class HoldText : public engine::Component {
 public:
  engine::Handle<engine::Text> moneyText;

  void Fields(engine::FieldVisitor& f) override { f("moneyText", moneyText); }
};
