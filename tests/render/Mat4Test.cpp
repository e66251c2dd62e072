// The scene walk's products of placements (and of a placement and a shape's size) give the same
// bits as the general product, so the scenery's change test and the copies' test see the very
// placements they saw before.

#include <gtest/gtest.h>

#include <cstring>

#include "render/Mat4.h"

namespace {

using engine::Quat;
using engine::Vec3;
using render::Mat4;

TEST(Mat4Test, TheProductOfPlacementsIsTheGeneralProductBitForBit) {
  const Quat turn = Quat::Euler(10, 35, -80);
  const Quat flip = Quat::Euler(180, 0, 0);
  const Mat4 cases[] = {
      Mat4::Identity(),
      Mat4::TRS({1.5f, -2, 0.25f}, turn, {1, 1, 1}),
      Mat4::TRS({0, 0, 0}, flip, {-1, 2, 0.5f}),  // mirroring
      Mat4::TRS({-0.f, 0, -0.f}, {}, {0, 1, 1}),  // flattened, negative zeros
      Mat4::TRS({1e-7f, 3e5f, -7}, Quat::Euler(0, 90, 0), {1e-3f, 40, -0.f}),
      Mat4::Scale({0.3f, 0.3f, 0.3f}),
  };
  for (const Mat4& a : cases)
    for (const Mat4& b : cases) {
      const Mat4 general = a * b, placed = a.Affine(b);
      EXPECT_EQ(std::memcmp(general.m, placed.m, sizeof general.m), 0);
    }
  const Vec3 scales[] = {{1, 1, 1}, {0.4f, 2.5f, 0.05f}, {-1, 0, 3}, {-0.f, -2, 1e-6f}};
  for (const Mat4& a : cases)
    for (const Vec3& s : scales) {
      const Mat4 general = a * Mat4::Scale(s), scaled = a.Scaled(s);
      EXPECT_EQ(std::memcmp(general.m, scaled.m, sizeof general.m), 0);
    }
}

}  // namespace
