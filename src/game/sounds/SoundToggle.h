#pragma once
// A switch of the menus: mutes or unmutes the music (or the effects) and shows which it is on its
// label and its icon (the icon's sprite, with "-off" after it while muted, so that the two states
// differ by more than a word). The choice is the stored one, so every switch of a kind agrees.

#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SoundToggle : public engine::Component {
 public:
  bool isMusic = false;  // otherwise the effects
  engine::Handle<engine::Text> label;
  engine::Handle<engine::Image> icon;
  std::string iconSprite;  // while on; muted, the same with "-off"

  void Toggle();

  void OnEnable() override;
  void Fields(engine::FieldVisitor& f) override {
    f("isMusic", isMusic);
    f("label", label);
    f("icon", icon);
    f("iconSprite", iconSprite);
  }

 private:
  void ShowState();
};
