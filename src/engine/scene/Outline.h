#pragma once
// The outline effect on a creature model: a colour, and a refresh the renderer picks up.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Outline final : public Component {
 public:
  Color OutlineColor{1, 1, 1, 1};
  float OutlineWidth = 2;

  // Asks the renderer to rebuild the outline with the current values.
  void Refresh() { ++refreshes_; }
  std::uint32_t refreshCount() const { return refreshes_; }

  void Fields(FieldVisitor& f) override {
    f("OutlineColor", OutlineColor);
    f("OutlineWidth", OutlineWidth);
  }

 private:
  std::uint32_t refreshes_ = 0;
};

}  // namespace engine
