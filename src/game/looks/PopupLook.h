#pragma once
// A money pop-up that lands without piling up: as it nears the HUD's money label it shrinks and
// fades into it, so pop-ups that arrive together never stack their texts over the amount. Its
// flight and landing are the game's; this only draws it smaller and fainter on the way in.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class PopupLook : public engine::Component {
 public:
  float fadeFrom = 300;  // screen pixels from the money label where the pop-up starts to go

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override { f("fadeFrom", fadeFrom); }

 private:
  bool started_ = false;
  float fontSize_ = 0, alpha_ = 1;
};
