#pragma once
// Holds the UI's main canvas for the rest of the game (the money pop-ups are placed under it).

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Canvas.h"
#include "framework/base/Singleton.h"
#include "framework/core/settings/GlobalSettingsHolder.h"

namespace Vandrel::Core::UI {

class UITemplate;

class UIBrain : public Singleton<UIBrain> {
 public:
  engine::Handle<engine::Canvas> mainCanvas;

  void InitializeBrain() {}

  void Fields(engine::FieldVisitor& f) override { f("mainCanvas", mainCanvas); }

 private:
  Core::UISettings* UISettings() const { return GlobalSettingsHolder::UISettings(); }
  engine::Handle<UITemplate> currentTemplate;
};

}  // namespace Vandrel::Core::UI
