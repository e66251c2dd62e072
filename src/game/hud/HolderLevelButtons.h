#pragma once
// The HUD's upgrade and exit buttons, which the tutorial and the end of a match hide.

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "framework/base/Singleton.h"

class HolderLevelButtons : public Vandrel::Core::Singleton<HolderLevelButtons> {
 public:
  engine::Handle<engine::GameObject> upgradeButton;
  engine::Handle<engine::GameObject> exitButton;

  void Fields(engine::FieldVisitor& f) override {
    f("upgradeButton", upgradeButton);
    f("exitButton", exitButton);
  }
};
