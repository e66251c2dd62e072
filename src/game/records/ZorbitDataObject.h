#pragma once
// The record of one creature level. The creature table holds one per level, and every piece holds
// its own copy, so a fight changes only that piece's health.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

struct ZorbitDataObject {
  engine::Handle<engine::GameObject> zorbitObject;
  std::int32_t level = 1;
  std::int32_t damage = 0;
  std::int32_t health = 0;
  float movementSpeed = 0;
  std::int32_t holdScript = 0;
  engine::Color col{1, 1, 1, 1};
  std::int32_t money = 0;
  std::int32_t roadIndex = 0;
  engine::Handle<engine::Slider> slider;
  engine::Handle<engine::Image> image;

  // A table row's numbers, keeping this record's references to its own piece's health bar (a row
  // has none).
  void TakeNumbersFrom(const ZorbitDataObject& row) {
    const auto ownSlider = slider;
    const auto ownImage = image;
    *this = row;
    slider = ownSlider;
    image = ownImage;
  }

  void Fields(engine::FieldVisitor& f) {
    f("zorbitObject", zorbitObject);
    f("level", level);
    f("damage", damage);
    f("health", health);
    f("movementSpeed", movementSpeed);
    f("holdScript", holdScript);
    f("col", col);
    f("money", money);
    f("roadIndex", roadIndex);
    f("slider", slider);
    f("image", image);
  }
};
