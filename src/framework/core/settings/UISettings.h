#pragma once
// The settings asset choosing the UI template and the tutorial hint.

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "framework/base/enums/Enum_Tutorials.h"
#include "framework/base/enums/Enum_UITemplates.h"

namespace Vandrel::Core {

// One available UI template.
struct UITemplates {
  Enum::Enum_UITemplates UITemplate = Enum::Enum_UITemplates::Default;
  engine::Handle<engine::GameObject> templateObject;

  void Fields(engine::FieldVisitor& f) {
    f("UITemplate", UITemplate);
    f("templateObject", templateObject);
  }
};

// Loaded as "UI Settings".
class UISettings final : public engine::Asset {
 public:
  Enum::Enum_UITemplates UITemplate = Enum::Enum_UITemplates::Default;
  // UITemplate::Awake compares this with its tutorial references in order and switches on the
  // first match; with no match, no hint is switched on.
  Enum::Enum_Tutorials TutorialType = Enum::Enum_Tutorials::TapToPlay;
  std::vector<UITemplates> templateObjects;

  void OnChangedUITemplate() {}

  void Fields(engine::FieldVisitor& f) override {
    f("UITemplate", UITemplate);
    f("TutorialType", TutorialType);
    f("templateObjects", templateObjects);
  }
};

}  // namespace Vandrel::Core
