#pragma once
// The root of a screen-space UI: its rectangle is the whole screen, and its children draw over the
// 3D scene in hierarchy order.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Canvas final : public Component {
 public:
  int sortingOrder = 0;
  void Fields(FieldVisitor& f) override { f("sortingOrder", sortingOrder); }
};

}  // namespace engine
