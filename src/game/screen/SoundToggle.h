#pragma once
// A switch of the pause menu: mutes or unmutes the music (or the effects) and shows which it is on
// its label. The choice is the stored one, so every switch of a kind agrees.

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Handle.h"
#include "platform/ui/Text.h"

class SoundToggle : public engine::Component {
 public:
  bool isMusic = false;  // otherwise the effects
  engine::Handle<engine::Text> label;

  void Toggle();

  void OnEnable() override;
  void Fields(engine::FieldVisitor& f) override {
    f("isMusic", isMusic);
    f("label", label);
  }

 private:
  void ShowState();
};
