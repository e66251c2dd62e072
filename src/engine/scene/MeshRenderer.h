#pragma once
// How a model looks, for the front ends: a simple lit shape, its size, and its materials' colours.
// The game recolours materials (a road slot's border is its second material).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

struct Material {
  Color color{1, 1, 1, 1};
  void Fields(FieldVisitor& f) { f("color", color); }
};

class MeshRenderer final : public Component {
 public:
  std::string shape = "box";  // box, sphere, cylinder, capsule, quad
  Vec3 size{1, 1, 1};
  std::vector<Material> materials{Material{}};

  void Fields(FieldVisitor& f) override {
    f("shape", shape);
    f("size", size);
    f("materials", materials);
  }
};

}  // namespace engine
