#pragma once
// Small math helpers for games built on the framework.

#include <cstdint>

#include "engine/core/Math.h"

namespace Vandrel::Scripts::Utilities {

class MathUtility {
 public:
  MathUtility() = delete;

  // +1 or -1, even odds, from the run's game stream.
  static std::int32_t NegativeOrPositive();
  // Each angle above 180 has 360 taken off once, so angles read from 0 to 360 come out in
  // (-180, 180]; 180 itself and negative angles are left as they are.
  static engine::Vec3 CalculateEulerAngel(const engine::Vec3& vector3);

  template <class T>
  static T BoolReturn(bool condition, T first, T second) {
    return condition ? first : second;
  }
};

}  // namespace Vandrel::Scripts::Utilities
