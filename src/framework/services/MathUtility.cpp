/*
 * Draws a random sign and folds angles above 180 by a single turn: 270 becomes -90, 180 stays, and
 * 725 only drops to 365.
 */
#include "framework/services/MathUtility.h"

#include "framework/services/RandomUtility.h"

namespace Vandrel::Scripts::Utilities {

namespace {
float Fold(float degrees) {
  return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}  // namespace

std::int32_t MathUtility::NegativeOrPositive() {
  return RandomUtility::RandomBool() ? 1 : -1;
}

engine::Vec3 MathUtility::CalculateEulerAngel(const engine::Vec3& vector3) {
  return {Fold(vector3.x), Fold(vector3.y), Fold(vector3.z)};
}

}  // namespace Vandrel::Scripts::Utilities
