#pragma once
// A bar between a minimum and a maximum; the value is kept within range, and the fill image shows
// the filled fraction.

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Image.h"

namespace engine {

class Slider final : public Component {
 public:
  Handle<Image> fillImage;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  void SetMinValue(float v) {
    minValue_ = v;
    SetValue(value_);
  }
  void SetMaxValue(float v) {
    maxValue_ = v;
    SetValue(value_);
  }
  void SetValue(float v) {
    value_ = maxValue_ >= minValue_ ? std::clamp(v, minValue_, maxValue_) : minValue_;
    if (Image* fill = fillImage.Get()) fill->SetFillAmount(normalizedValue());
  }
  float normalizedValue() const {
    return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0;
  }

  void Fields(FieldVisitor& f) override {
    f("fillImage", fillImage);
    f("minValue", minValue_);
    f("maxValue", maxValue_);
    f("value", value_);
  }
  void Awake() override { SetValue(value_); }

 private:
  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace engine
