/*
 * Float trigonometry worked out in double, and the quaternion operations built on it. Angles are
 * degrees in the Quat interface and radians in the trigonometric functions.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

float Sin(float radians) {
  return static_cast<float>(std::sin(static_cast<double>(radians)));
}
float Cos(float radians) {
  return static_cast<float>(std::cos(static_cast<double>(radians)));
}
float Tan(float radians) {
  return static_cast<float>(std::tan(static_cast<double>(radians)));
}
float Asin(float x) {
  return static_cast<float>(std::asin(static_cast<double>(x)));
}
float Acos(float x) {
  return static_cast<float>(std::acos(static_cast<double>(x)));
}
float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// A quaternion holds half the angle: 90 degrees about y gives y and w of about 0.707.
Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = Sin(half);
  return {n.x * s, n.y * s, n.z * s, Cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() for the Z-X-Y order.
  float sinX = 2.0f * (w * x - y * z);
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // At a pitch of 90 degrees either way, yaw and roll turn about the same axis, so roll is set to
  // 0 and yaw carries both.
  if (std::fabs(sinX) > 0.99999f) {
    ex = std::copysign(90.0f, sinX);
    ey = Atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
    ey = -ey;
    ez = 0;
  } else {
    ex = Asin(sinX) * kRadToDeg;
    ey = Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    ez = Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

// Rotates without building a matrix; the formula holds for unit quaternions.
Vec3 Quat::operator*(const Vec3& v) const {
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
  // keeps rounding from making Acos return NaN.
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return 2.0f * Acos(d) * kRadToDeg;
}

}  // namespace engine
