#pragma once
// The view state of one buy area: owned, offered for sale or hidden, with its labels and frame.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

class BuyAreaHolder : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Art;
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> upgradeText;
  engine::Handle<engine::GameObject> borderHolder;
  bool isEnable = true;
  bool isBuyable = false;

  void Fields(engine::FieldVisitor& f) override {
    f("Art", Art);
    f("levelText", levelText);
    f("upgradeText", upgradeText);
    f("borderHolder", borderHolder);
    f("isEnable", isEnable);
    f("isBuyable", isBuyable);
  }
};
