#pragma once
// Names the label of a money pop-up.

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

class HoldText : public engine::Component {
 public:
  engine::Handle<engine::Text> moneyText;

  void Fields(engine::FieldVisitor& f) override { f("moneyText", moneyText); }
};
