#pragma once
// A UI template's link from a tutorial hint to the object that shows it.

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "framework/base/enums/Enum_Tutorials.h"

namespace Vandrel::Core::UI {

// A tutorial hint the UI template can show.
struct TutorialReference {
  Enum::Enum_Tutorials tutorialType = Enum::Enum_Tutorials::TapToPlay;
  engine::Handle<engine::GameObject> tutorialObject;

  void Fields(engine::FieldVisitor& f) {
    f("tutorialType", tutorialType);
    f("tutorialObject", tutorialObject);
  }
};

}  // namespace Vandrel::Core::UI
