#pragma once
// The HUD's upgrade and exit buttons, which the tutorial and the end of a match hide.

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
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
