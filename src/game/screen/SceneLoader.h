#pragma once
// The loading screen: brings up the gameplay scene in the background while a bar fills. The bar
// follows the load's real progress, smoothed so that even an instant load shows it filling: it
// never fills faster than a full bar in `shortestFill` seconds of frame time, short enough not to
// keep a player waiting and long enough that the bar is seen rather than flickered. The switch is
// held back until the bar has caught up.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"

class SceneLoader : public engine::Component {
 public:
  // The scene the loading screen brings up.
  static constexpr const char* kTargetScene = "SampleScene";

  void Fields(engine::FieldVisitor& f) override {
    f("targetFillImage", targetFillImage);
    f("shortestFill", shortestFill);
  }
  void Awake() override;

  // The bar, to look at.
  engine::Image* fillImage() const { return targetFillImage.Get(); }

 private:
  engine::Routine LoadScene();
  void SetFill(float amount);

  engine::Handle<engine::Image> targetFillImage;
  // Seconds of frame time the bar takes at the least from empty to where the switch is allowed.
  float shortestFill = 0.2f;
};
