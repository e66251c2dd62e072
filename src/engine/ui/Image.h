#pragma once
// A flat image: a colour (with alpha), a look by name, and how much of it is filled (a bar).

#include <algorithm>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Image final : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

  void Fields(FieldVisitor& f) override {
    f("color", color);
    f("sprite", sprite);
    f("fillAmount", fillAmount_);
  }
  // Content sets the amount directly; it is brought into range once the image exists.
  void Awake() override { SetFillAmount(fillAmount_); }

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
