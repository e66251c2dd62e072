#pragma once
// Names the label of a money pop-up.

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Handle.h"
#include "platform/ui/Text.h"

class HoldText : public engine::Component {
 public:
  engine::Handle<engine::Text> moneyText;

  void Fields(engine::FieldVisitor& f) override { f("moneyText", moneyText); }
};
