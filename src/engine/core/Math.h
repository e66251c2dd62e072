#pragma once
// Small value types of the engine: vectors, quaternions and colours.

#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {

// Float trigonometry with the same bits on every C library: glibc's and the web's float functions
// differ in the last bit on some inputs, which would make the traces of the two builds differ.
// Each is worked out in double and rounded once.
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  static Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vec3{};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
  static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
};

// Unit quaternion; Euler angles are in degrees, applied in the order Z, X, Y (roll, pitch, yaw).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  friend bool operator==(const Quat&, const Quat&) = default;

  static Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, const Vec3& axis);
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Angles in [0, 360).
  Vec3 EulerAngles() const;

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(const Vec3& v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(const Quat& a, const Quat& b);
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Equal bit for bit, the test of a cache that must give exactly what a new computation would
// (== takes 0 for -0 and never matches a NaN).
template <class T>
requires std::is_trivially_copyable_v<T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
