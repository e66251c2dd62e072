#pragma once
// A 4x4 matrix in column-major order, as GL takes it, with the few operations the renderer needs.
// Rotations are built from the engine's own quaternion product, so the drawing agrees with
// Transform::TransformPoint and Camera::WorldToScreenPoint by construction.

#include "engine/core/Math.h"

namespace render {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Identity() { return {}; }
  // Translation, then rotation, then scale, as a transform places its local points.
  static Mat4 TRS(const engine::Vec3& t, const engine::Quat& r, const engine::Vec3& s) {
    const engine::Vec3 x = r * engine::Vec3{s.x, 0, 0};
    const engine::Vec3 y = r * engine::Vec3{0, s.y, 0};
    const engine::Vec3 z = r * engine::Vec3{0, 0, s.z};
    Mat4 o;
    o.m[0] = x.x, o.m[1] = x.y, o.m[2] = x.z, o.m[3] = 0;
    o.m[4] = y.x, o.m[5] = y.y, o.m[6] = y.z, o.m[7] = 0;
    o.m[8] = z.x, o.m[9] = z.y, o.m[10] = z.z, o.m[11] = 0;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
    return o;
  }
  static Mat4 Scale(const engine::Vec3& s) { return TRS({}, {}, s); }
  static Mat4 Translate(const engine::Vec3& t) { return TRS(t, {}, {1, 1, 1}); }
  // Pixels with the origin at the bottom left to clip space.
  static Mat4 Ortho(float width, float height) {
    Mat4 o;
    o.m[0] = 2 / width;
    o.m[5] = 2 / height;
    o.m[10] = -1;
    o.m[12] = -1;
    o.m[13] = -1;
    return o;
  }

  Mat4 operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += at(r, k) * b.at(k, c);
        o.at(r, c) = v;
      }
    return o;
  }
  // The same product for two placements (both with 0 0 0 1 as their last row), bit for bit as
  // operator* gives it for finite values: the terms with those zeros are left out, since adding a
  // zero to a sum that began at +0 changes nothing, and the last row is known. A scene walk makes
  // several a shape.
  Mat4 Affine(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c) {
      const float b0 = b.m[c * 4], b1 = b.m[c * 4 + 1], b2 = b.m[c * 4 + 2];
      for (int r = 0; r < 3; ++r) {
        float v = 0;
        v += m[r] * b0;
        v += m[4 + r] * b1;
        v += m[8 + r] * b2;
        if (c == 3) v += m[12 + r];
        o.m[c * 4 + r] = v;
      }
    }
    return o;
  }
  // Affine(Scale(s)) bit for bit, without building the scale: each of the first three columns
  // times its factor (the sum of the product's other terms, all zeros, is +0, so a -0 reads +0).
  Mat4 Scaled(const engine::Vec3& s) const {
    Mat4 o = *this;
    const float k[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) o.m[c * 4 + r] = 0.0f + m[c * 4 + r] * k[c];
    for (int r = 0; r < 3; ++r) o.m[12 + r] = 0.0f + m[12 + r];
    return o;
  }
  engine::Vec3 TransformPoint(const engine::Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  engine::Vec3 TransformVector(const engine::Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  engine::Vec3 origin() const { return {m[12], m[13], m[14]}; }
};

// The inverse transpose of a matrix's 3x3 part, column-major, for normals under non-uniform scale.
// A degenerate (flattened) matrix gives its plain 3x3 part, which still lights the visible faces.
inline void NormalMatrix(const Mat4& a, float out[9]) {
  const float a00 = a.at(0, 0), a01 = a.at(0, 1), a02 = a.at(0, 2);
  const float a10 = a.at(1, 0), a11 = a.at(1, 1), a12 = a.at(1, 2);
  const float a20 = a.at(2, 0), a21 = a.at(2, 1), a22 = a.at(2, 2);
  const float c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
  const float c10 = a02 * a21 - a01 * a22, c11 = a00 * a22 - a02 * a20, c12 = a01 * a20 - a00 * a21;
  const float c20 = a01 * a12 - a02 * a11, c21 = a02 * a10 - a00 * a12, c22 = a00 * a11 - a01 * a10;
  const float det = a00 * c00 + a01 * c01 + a02 * c02;
  if (det > -1e-12f && det < 1e-12f) {
    const float plain[9] = {a00, a10, a20, a01, a11, a21, a02, a12, a22};
    for (int i = 0; i < 9; ++i) out[i] = plain[i];
    return;
  }
  // The inverse transpose is the cofactor matrix over the determinant; column-major here.
  const float k = 1 / det;
  const float cof[9] = {c00 * k, c01 * k, c02 * k, c10 * k, c11 * k, c12 * k, c20 * k, c21 * k, c22 * k};
  // cof[r*3+c] holds cofactor (r, c); column-major storage wants element (r, c) at c*3+r.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = cof[r * 3 + c];
}

}  // namespace render
