#pragma once
// The loading screen: brings up the gameplay scene in the background while a bar fills. The bar is
// smoothed so that even an instant load shows it filling, at no more than one full bar per second
// of frame time; the switch is held back until the bar has caught up.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"

class SceneLoader : public engine::Component {
 public:
  // The scene the loading screen brings up.
  static constexpr const char* kTargetScene = "SampleScene";

  void Fields(engine::FieldVisitor& f) override { f("targetFillImage", targetFillImage); }
  void Awake() override;

  // The bar, to look at.
  engine::Image* fillImage() const { return targetFillImage.Get(); }

 private:
  engine::Routine LoadScene();
  void SetFill(float amount);

  engine::Handle<engine::Image> targetFillImage;
};
