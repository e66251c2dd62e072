// The moving shapes as instances: grouped by what a draw shares, the faces GL culls chosen by the
// placement's handedness, copies and invisible shapes left out, each group in the order given.

#include "render/InstanceBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/Mat4.h"

namespace {

using render::InstanceBatch;
using render::Mat4;
using render::Shape;
using Cull = InstanceBatch::Cull;

TEST(InstanceBatchTest, CullsTheFacesTheCpuBatchLeavesOut) {
  const struct {
    const char* what;
    Shape shape;
    engine::Vec3 scale;
    bool shell;
    bool drawn;
    Cull cull;
  } cases[] = {
      {"a body keeps the faces towards the eye", Shape::Capsule, {1, 2, 1}, false, true, Cull::Front},
      {"a shell keeps those turned away", Shape::Capsule, {1, 2, 1}, true, true, Cull::Back},
      {"a mirrored body", Shape::Box, {-1, 1, 1}, false, true, Cull::Back},
      {"a mirrored shell", Shape::Box, {-1, 1, 1}, true, true, Cull::Front},
      {"a flat shape keeps both sides", Shape::Quad, {1, 1, 1}, false, true, Cull::None},
      {"a flattened body keeps all", Shape::Sphere, {1, 0, 1}, false, true, Cull::None},
      {"a flat shape has no shell", Shape::Disc, {1, 1, 1}, true, false, Cull::None},
      {"nor a flattened one", Shape::Sphere, {1, 0, 1}, true, false, Cull::None},
  };
  for (const auto& c : cases) {
    InstanceBatch batch;
    const Mat4 model = Mat4::TRS({1, 2, 3}, {}, c.scale);
    if (c.shell)
      batch.AddShell(c.shape, model, {1, 0, 0, 1});
    else
      batch.Add(c.shape, model, {1, 0, 0, 1});
    batch.Finish();
    ASSERT_EQ(batch.groups().size(), c.drawn ? 1u : 0u) << c.what;
    if (!c.drawn) continue;
    const InstanceBatch::Group& g = batch.groups()[0];
    EXPECT_EQ(g.shape, c.shape) << c.what;
    EXPECT_EQ(g.shell, c.shell) << c.what;
    EXPECT_EQ(g.cull, c.cull) << c.what;
    // The placement's rows and the unlit colour, as the shader reads them.
    const render::Instance& i = batch.instances()[0];
    EXPECT_FLOAT_EQ(i.row0[0], c.scale.x) << c.what;
    EXPECT_FLOAT_EQ(i.row0[3], 1) << c.what;
    EXPECT_FLOAT_EQ(i.row1[3], 2) << c.what;
    EXPECT_FLOAT_EQ(i.row2[3], 3) << c.what;
    EXPECT_FLOAT_EQ(i.color[0], 1) << c.what;
  }
}

TEST(InstanceBatchTest, GroupsKeepTheirOrderAndCopiesAreLeftOut) {
  InstanceBatch batch;
  for (int round = 0; round < 2; ++round) {
    batch.Clear();
    for (int i = 0; i < 6; ++i) {
      const Mat4 at = Mat4::Translate({static_cast<float>(i), 0, 0});
      batch.Add(i % 2 ? Shape::Box : Shape::Sphere, at, {1, 1, 1, 1});
    }
    batch.Add(Shape::Box, Mat4::Translate({1, 0, 0}), {1, 1, 1, 1});       // a copy
    batch.Add(Shape::Box, Mat4::Translate({1, 0, 0}), {0, 1, 1, 1});       // there, in another colour
    batch.AddShell(Shape::Box, Mat4::Translate({1, 0, 0}), {1, 1, 1, 1});  // a shell is no body
    batch.Add(Shape::Box, Mat4::Translate({9, 0, 0}), {1, 1, 1, 0});       // unseen
    batch.Finish();
    EXPECT_EQ(batch.copiesLeftOut(), 1u) << "round " << round;
    ASSERT_EQ(batch.groups().size(), 3u);
    std::string order;
    for (const InstanceBatch::Group& g : batch.groups())
      for (std::uint32_t k = g.first; k < g.first + g.count; ++k)
        order += std::to_string(static_cast<int>(batch.instances()[k].row0[3])) + (g.shell ? "s " : " ");
    EXPECT_EQ(order, "1 3 5 1 1s 0 2 4 ") << "round " << round;
  }
}

// See-through shapes blend in the order given, far to near: only neighbours share a draw, every
// layer counts (no copy is left out), every face is kept and no shell is drawn.
TEST(InstanceBatchTest, AnOrderedBatchKeepsTheOrderGiven) {
  InstanceBatch batch(true);
  const Shape order[] = {Shape::Disc, Shape::Disc, Shape::Sphere, Shape::Disc, Shape::Disc};
  for (int i = 0; i < 5; ++i)
    batch.Add(order[i], Mat4::Translate({static_cast<float>(i), 0, 0}), {0, 0, 0, 0.3f});
  batch.Add(Shape::Disc, Mat4::Translate({4, 0, 0}), {0, 0, 0, 0.3f});  // a second layer there
  batch.AddShell(Shape::Sphere, Mat4::Identity(), {0, 0, 0, 0.5f});
  batch.Finish();
  ASSERT_EQ(batch.groups().size(), 3u);
  const std::uint32_t counts[] = {2, 1, 3};
  for (std::size_t g = 0; g < 3; ++g) {
    EXPECT_EQ(batch.groups()[g].count, counts[g]);
    EXPECT_EQ(batch.groups()[g].cull, Cull::None);
  }
  EXPECT_EQ(batch.groups()[1].shape, Shape::Sphere);
  EXPECT_EQ(batch.copiesLeftOut(), 0u);
  for (std::size_t i = 0; i < batch.instances().size(); ++i)
    EXPECT_FLOAT_EQ(batch.instances()[i].row0[3], static_cast<float>(std::min<std::size_t>(i, 4)));
}

}  // namespace
