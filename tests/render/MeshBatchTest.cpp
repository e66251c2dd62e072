// The shapes and the batch they are drawn from: closed shapes wind outward so that the batch can
// tell the faces turned from the eye, the batch keeps the triangles a viewer sees and lights them
// as the per-shape shader did, copies of a shape already batched add nothing, and no draw outgrows
// 16-bit indices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "render/Lighting.h"
#include "render/Mat4.h"
#include "render/MeshBatch.h"
#include "render/MeshLibrary.h"
#include "support/CaseName.h"

namespace {

using engine::Quat;
using engine::Vec3;
using render::LitVertex;
using render::Mat4;
using render::MeshBatch;
using render::MeshLibrary;
using render::Shape;

// ShapeTest runs once for each entry here, so a shape left out of the list gets none of its
// checks. The order is free, as names are looked up by the enum's value and not by position in
// this list.
constexpr Shape kShapes[] = {Shape::Box,  Shape::Sphere, Shape::Cylinder, Shape::Capsule, Shape::Quad,
                             Shape::Disc, Shape::Gem,    Shape::Cone,     Shape::Pyramid};
// Indexed by the shape's enum value, so the names must stand in the enum's own order, and a shape
// whose value is 9 or more would read past the end.
constexpr const char* kShapeNames[] = {"Box",  "Sphere", "Cylinder", "Capsule", "Quad",
                                       "Disc", "Gem",    "Cone",     "Pyramid"};

// The result stands at right angles to both sides, with a length of twice the area of the triangle
// they span. Its direction follows the order of the corners: (1,0,0) with (0,1,0) gives (0,0,1),
// and swapping the two gives (0,0,-1).
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Position(const render::MeshVertex& v) {
  return {v.px, v.py, v.pz};
}

// Built on the first call and then shared by the tests. It is const, so no test can change the
// shapes under another, and it outlives every batch made from it.
const MeshLibrary& Library() {
  static const MeshLibrary library;
  return library;
}

}  // namespace

// By name, where the framework would print the shape's byte; found beside the enum, in its namespace.
namespace render {
void PrintTo(Shape shape, std::ostream* os) {
  *os << kShapeNames[static_cast<int>(shape)];
}
}  // namespace render

namespace {

class ShapeTest : public ::testing::TestWithParam<Shape> {};

// Walks the shape's own stretch of the library's shared index array, three indices at a time. Flat
// shapes stop after the area check, since they have no inside to turn away from.
TEST_P(ShapeTest, EveryTriangleHasAreaAndAClosedShapesTurnOutward) {
  const MeshLibrary& lib = Library();
  const render::MeshRange& r = lib.range(GetParam());
  ASSERT_GT(r.indexCount, 0u);
  // The loop reads i + 1 and i + 2 as well, so a count that isn't a multiple of three would run
  // into the next shape's indices.
  ASSERT_EQ(r.indexCount % 3, 0u);
  for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3) {
    // The library's indices count from the start of its whole vertex array, so they can be used on
    // vertices() as they are. The batch's own indices differ: they count from the start of their
    // run.
    const std::uint16_t* t = &lib.indices()[i];
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(t[k], r.firstVertex) << "triangle " << i / 3 << " names another shape's vertex";
      ASSERT_LT(t[k], r.firstVertex + r.vertexCount)
          << "triangle " << i / 3 << " names another shape's vertex";
    }
    const Vec3 a = Position(lib.vertices()[t[0]]), b = Position(lib.vertices()[t[1]]),
               c = Position(lib.vertices()[t[2]]);
    const Vec3 n = Cross(b - a, c - a);
    // The cross product's length is twice the area, so this refuses a triangle whose corners
    // coincide or lie on one line, which would also have no direction for the winding check to
    // test.
    ASSERT_GT(n.Magnitude(), 1e-6f) << "triangle " << i / 3 << " has no area";
    if (!render::IsClosed(GetParam())) continue;
    // Every shape is convex about its centre, so outward is away from the centre.
    const Vec3 centroid = (a + b + c) * (1.0f / 3);
    // The sign tells the winding. For a face in the plane y = 0.5, corners that give n = (0,1,0)
    // make the product 0.5, while the same corners in reverse order make it -0.5.
    EXPECT_GT(Vec3::Dot(n, centroid), 0) << "triangle " << i / 3 << " turns inward";
  }
}

// The GPU places and lights every vertex of every copy of a shape: a smooth shape's pole, or a
// cap's centre, is one vertex that all its triangles share, not one a segment.
TEST(MeshLibraryTest, ASmoothShapesPoleIsOneVertex) {
  const MeshLibrary& lib = Library();
  for (const Shape shape : {Shape::Sphere, Shape::Capsule, Shape::Cylinder}) {
    SCOPED_TRACE(kShapeNames[static_cast<int>(shape)]);
    const render::MeshRange& r = lib.range(shape);
    int poles = 0;
    for (std::uint32_t v = r.firstVertex; v < r.firstVertex + r.vertexCount; ++v) {
      const render::MeshVertex& m = lib.vertices()[v];
      // The axis is y, so a vertex with x and z both zero lies on it. Were a pole repeated for
      // each of, say, 16 segments, that end alone would count 16.
      if (std::fabs(m.px) < 1e-6f && std::fabs(m.pz) < 1e-6f) ++poles;
    }
    EXPECT_EQ(poles, 2) << "a vertex at each end of the axis";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(kShapes), [](const auto& tested) {
  return std::string(kShapeNames[static_cast<int>(tested.param)]);
});

// The triangles the batch kept, as sets of world corners rounded to a grid, for comparing with
// what a viewer sees.
using Corner = std::tuple<long, long, long>;
// Two calculations of one corner can differ in their last bits, so corners are compared on a grid
// of 0.0001: 0.5 and 0.50001 both become 5000. A tiny negative such as -0.00001 becomes 0, the
// same as zero itself.
Corner Key(float x, float y, float z) {
  return {std::lround(x * 1e4f), std::lround(y * 1e4f), std::lround(z * 1e4f)};
}
// Each triangle is a set, so the order of its corners, and with it the winding, doesn't matter in
// a comparison. The outer multiset keeps the count, so a triangle drawn twice is not taken for one
// drawn once.
std::multiset<std::set<Corner>> KeptTriangles(const MeshBatch& batch) {
  std::multiset<std::set<Corner>> kept;
  for (const render::MeshRun& run : batch.runs())
    for (std::uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; i += 3) {
      std::set<Corner> t;
      for (int k = 0; k < 3; ++k) {
        // The batch's indices are relative to their run's first vertex: index 5 in a run that
        // starts at vertex 60000 means vertex 60005, which 16 bits can still reach.
        const LitVertex& v = batch.vertices()[run.firstVertex + batch.indices()[i + k]];
        t.insert(Key(v.x, v.y, v.z));
      }
      kept.insert(t);
    }
  return kept;
}

// The eye is in world space, like the placed shape, and must lie outside that shape. From inside a
// convex shape no face is seen, and the check that something was kept would fail.
struct ViewCase {
  std::string name;
  Shape shape;
  Vec3 eye;
  Mat4 model;
};
void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << c.name;
}

// Both of the tests on this fixture run for every ViewCase, so a view added to the list below
// checks the front faces and the shell together.
class FacingTest : public ::testing::TestWithParam<ViewCase> {};

// A viewer sees a face of a convex shape when the eye is on the outer side of its plane, whatever
// the placement: moved, turned, stretched or mirrored.
TEST_P(FacingTest, AnOpaqueClosedShapeKeepsExactlyTheFacesTheEyeSees) {
  const ViewCase& c = GetParam();
  const MeshLibrary& lib = Library();
  MeshBatch batch(lib);
  // The eye has to be given before anything is added, because which faces an opaque shape keeps
  // depends on it.
  batch.Clear(c.eye);
  batch.Add(c.shape, c.model, {0.5f, 0.6f, 0.7f, 1});

  // What should be seen is worked out here from the library's triangles alone, by plane tests in
  // world space, so that it doesn't lean on the batch's own way of choosing faces.
  std::multiset<std::set<Corner>> seen;
  std::size_t total = 0;
  const render::MeshRange& r = lib.range(c.shape);
  // The shapes are centred on their own origin, so the placement's origin is the placed shape's
  // centre.
  const Vec3 centre = c.model.origin();
  for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3, ++total) {
    Vec3 p[3];
    std::set<Corner> t;
    for (int k = 0; k < 3; ++k) {
      p[k] = c.model.TransformPoint(Position(lib.vertices()[lib.indices()[i + k]]));
      t.insert(Key(p[k].x, p[k].y, p[k].z));
    }
    // Taken from the corners after placing, so an uneven scale is already in it and no normal has
    // to be transformed. A mirroring scale reverses the corners' turn and makes this point inward,
    // which the next check undoes.
    Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
    // Outward, whichever way the placement turned the corners.
    if (Vec3::Dot(n, (p[0] + p[1] + p[2]) * (1.0f / 3) - centre) < 0) n = n * -1.0f;
    // Positive means that the eye is on the outer side of the face's plane. For a box reaching 0.5
    // each way and an eye at (0,10,0), the top gives 10 - 0.5 = 9.5 and is seen, while the side at
    // x = 0.5 gives 0 - 0.5 and is not. An eye exactly in the plane gives 0 and counts as not
    // seeing the face.
    if (Vec3::Dot(n, c.eye - p[0]) > 0) seen.insert(t);
  }
  const auto kept = KeptTriangles(batch);
  EXPECT_EQ(kept, seen);
  // Two empty collections would compare equal, so the match above proves something only if
  // triangles were kept.
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), total) << "a viewer outside never sees every face";
  // Nor is a vertex placed and lit that only the faces left out use.
  std::set<std::uint16_t> named(batch.indices().begin(), batch.indices().end());
  // One shape makes one run starting at vertex 0, so each distinct index names a distinct vertex.
  // A vertex that no kept triangle uses would make the vertices outnumber the names.
  EXPECT_EQ(named.size(), batch.vertices().size());
}

// The scale acts first, then the turn about the axis, then the move. A scale with one negative
// factor mirrors the shape.
Mat4 Placed(const Vec3& at, float degrees, const Vec3& axis, const Vec3& scale) {
  return Mat4::TRS(at, Quat::AngleAxis(degrees, axis), scale);
}

// Each mirrored case repeats the one before it with a single scale factor negated, so a failure in
// the mirrored case alone points at how reversed winding is handled. Quad and Disc are absent
// because a flat shape keeps all its triangles, and these tests expect some to be left out.
INSTANTIATE_TEST_SUITE_P(
    Views, FacingTest,
    ::testing::Values(
        ViewCase{"BoxFromAbove", Shape::Box, {0, 10, 0}, Mat4::Identity()},
        ViewCase{"BoxFromACorner", Shape::Box, {4, 5, -6}, Placed({1, 0, 2}, 30, {0, 1, 0}, {2, 0.5f, 1})},
        ViewCase{"MirroredBox", Shape::Box, {4, 5, -6}, Placed({1, 0, 2}, 30, {0, 1, 0}, {-2, 0.5f, 1})},
        ViewCase{"SphereAsTheCameraSeesAnEgg",
                 Shape::Sphere,
                 {0, 8, -6},
                 Placed({0.5f, 0.4f, 3}, 0, {0, 1, 0}, {0.6f, 0.7f, 0.6f})},
        ViewCase{"MirroredSphere",
                 Shape::Sphere,
                 {0, 8, -6},
                 Placed({0.5f, 0.4f, 3}, 0, {0, 1, 0}, {0.6f, -0.7f, 0.6f})},
        ViewCase{"TurnedCylinder",
                 Shape::Cylinder,
                 {-3, 2, -5},
                 Placed({0, 1, 0}, 70, {1, 0, 0}, {0.3f, 2, 0.3f})},
        ViewCase{"CapsuleFromTheSide",
                 Shape::Capsule,
                 {6, 0.5f, 0},
                 Placed({0, 0.4f, 0}, 10, {0, 0, 1}, {0.5f, 0.8f, 0.5f})},
        ViewCase{"GemAsTheCameraSeesACreature",
                 Shape::Gem,
                 {0, 8, -6},
                 Placed({0.5f, 0.4f, 3}, 180, {0, 1, 0}, {0.7f, 0.6f, 0.8f})},
        ViewCase{
            "ConeTippedOver", Shape::Cone, {3, 4, -5}, Placed({0, 1, 0}, 100, {1, 0, 0}, {0.2f, 0.5f, 0.2f})},
        ViewCase{
            "PyramidFromBelow", Shape::Pyramid, {1, -4, 1}, Placed({0, 0, 0}, 20, {0, 1, 0}, {1, 1, 1})}),
    support::CaseName());

// An outline's shell is the other half of a closed shape: the faces the eye does not see, in the
// flat colour, so that grown a little it shows only round the shape's silhouette.
TEST_P(FacingTest, AShellKeepsExactlyTheFacesTurnedAwayInItsFlatColour) {
  const ViewCase& c = GetParam();
  const MeshLibrary& lib = Library();
  const engine::Color red{0.9f, 0.1f, 0.1f, 1};
  // Two batches with the same eye, so that each half is collected apart and neither Add can affect
  // the other.
  MeshBatch front(lib), shell(lib);
  front.Clear(c.eye);
  front.Add(c.shape, c.model, red);
  shell.Clear(c.eye);
  shell.AddShell(c.shape, c.model, red);

  // Gathered without asking which way a face turns. The test above pins down the front half, so if
  // front and shell add up to this, the shell can only be the faces turned away.
  std::multiset<std::set<Corner>> all;
  const render::MeshRange& r = lib.range(c.shape);
  for (std::uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; i += 3) {
    std::set<Corner> t;
    for (int k = 0; k < 3; ++k) {
      const Vec3 p = c.model.TransformPoint(Position(lib.vertices()[lib.indices()[i + k]]));
      t.insert(Key(p.x, p.y, p.z));
    }
    all.insert(t);
  }
  auto together = KeptTriangles(front);
  const auto away = KeptTriangles(shell);
  // Inserting into a multiset doesn't merge equals: a triangle in both halves would be there twice
  // and a triangle in neither would be missing, and either breaks the match.
  together.insert(away.begin(), away.end());
  EXPECT_EQ(together, all) << "the shell and the front together are the whole shape, once";
  EXPECT_GT(away.size(), 0u);
  for (const LitVertex& v : shell.vertices()) {
    // The colour's own bytes, 0.9 * 255 = 229.5 and 0.1 * 255 = 25.5, each rounded up. Lighting
    // would vary them with the normal, so the same exact value at every vertex shows that none was
    // applied.
    EXPECT_EQ(v.r, 230);
    EXPECT_EQ(v.g, 26);
    EXPECT_EQ(v.b, 26);
  }
}

TEST(MeshBatchTest, NoShellForAFlatOrASeeThroughShape) {
  MeshBatch batch(Library());
  batch.Clear({0, 5, -5});
  batch.AddShell(Shape::Quad, Mat4::Identity(), {1, 0, 0, 1});
  batch.AddShell(Shape::Disc, Mat4::Identity(), {1, 0, 0, 1});
  EXPECT_TRUE(batch.indices().empty());
  // The gem is closed and its colour is opaque, so in the opaque part it would get a shell, as in
  // FacingTest. Only being among the blended shapes stops it here.
  batch.BeginBlended();
  batch.AddShell(Shape::Gem, Mat4::Identity(), {1, 0, 0, 1});
  EXPECT_TRUE(batch.indices().empty());
}

TEST(MeshBatchTest, FlatAndSeeThroughShapesKeepEveryTriangleInTheirOwnOrder) {
  const MeshLibrary& lib = Library();
  const Mat4 model = Placed({0, 0, 2}, 20, {0, 1, 0}, {1, 2, 1});
  // alpha and blended are set apart on purpose: the last case is a fully opaque box in the blended
  // part, which shows that the part, not the colour's alpha, decides whether faces are left out.
  struct Case {
    const char* what;
    Shape shape;
    float alpha;
    bool blended;
  } cases[] = {
      {"an opaque quad", Shape::Quad, 1, false},
      {"an opaque disc", Shape::Disc, 1, false},
      {"a see-through sphere", Shape::Sphere, 0.5f, true},
      {"an opaque box among the see-through shapes", Shape::Box, 1, true},
  };
  for (const Case& c : cases) {
    MeshBatch batch(lib);
    batch.Clear({0, 0, -10});
    if (c.blended) batch.BeginBlended();
    batch.Add(c.shape, model, {1, 0, 0, c.alpha});
    const render::MeshRange& r = lib.range(c.shape);
    // Starting the blended part in an empty batch must not leave an empty opaque run behind, so
    // there is one run either way.
    ASSERT_EQ(batch.runs().size(), 1u) << c.what;
    EXPECT_EQ(batch.runs()[0].blended, c.blended) << c.what;
    ASSERT_EQ(batch.indices().size(), r.indexCount) << c.what;
    // The library counts from its first vertex and the batch from the run's, which is 0 here:
    // index 130 of a shape whose vertices start at 120 must come out as 10. Comparing place by
    // place also holds the triangles to their order.
    for (std::uint32_t i = 0; i < r.indexCount; ++i)
      EXPECT_EQ(batch.indices()[i], lib.indices()[r.firstIndex + i] - r.firstVertex) << c.what;
  }
}

TEST(MeshBatchTest, EachVertexIsLitAsTheSceneLightLightsItsNormal) {
  const MeshLibrary& lib = Library();
  const engine::Color colors[] = {{0.95f, 0.93f, 0.85f, 1}, {0.2f, 0.8f, 0.3f, 0.5f}, {1, 1, 1, 1}};
  // The second placement turns about a slanted axis and stretches unevenly. Under the identity
  // alone, normals put through the wrong matrix would still come out right.
  const Mat4 models[] = {Mat4::Identity(), Placed({1, 0, 0}, 45, {1, 1, 0}, {1, 3, 0.5f})};
  for (const Mat4& model : models)
    for (const engine::Color& color : colors) {
      MeshBatch batch(lib);
      batch.Clear({0, 0, -10});
      batch.BeginBlended();  // every vertex is kept and comes in the shape's order
      batch.Add(Shape::Sphere, model, color);
      float normalMatrix[9];
      render::NormalMatrix(model, normalMatrix);
      const render::MeshRange& r = lib.range(Shape::Sphere);
      ASSERT_EQ(batch.vertices().size(), r.vertexCount);
      for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        const render::MeshVertex& v = lib.vertices()[r.firstVertex + i];
        const float* m = normalMatrix;
        // The nine numbers are stored column by column, so the x row reads elements 0, 3 and 6.
        Vec3 n{m[0] * v.nx + m[3] * v.ny + m[6] * v.nz, m[1] * v.nx + m[4] * v.ny + m[7] * v.nz,
               m[2] * v.nx + m[5] * v.ny + m[8] * v.nz};
        // A scaled placement changes the normal's length, and the expected colour is worked out
        // for a normal of length one.
        n = n * (1 / n.Magnitude());
        const engine::Color want = render::Lighting::Lit(color, n);
        const LitVertex& got = batch.vertices()[i];
        const Vec3 at = model.TransformPoint(Position(v));
        EXPECT_NEAR(got.x, at.x, 1e-5f);
        EXPECT_NEAR(got.y, at.y, 1e-5f);
        EXPECT_NEAR(got.z, at.z, 1e-5f);
        // The batch stores whole bytes, so rounding alone may be off by half a step: 127.5 can be
        // stored as 127 or 128. The extra 0.01 leaves room for float error.
        EXPECT_NEAR(got.r, want.r * 255, 0.51f) << "vertex " << i;
        EXPECT_NEAR(got.g, want.g * 255, 0.51f) << "vertex " << i;
        EXPECT_NEAR(got.b, want.b * 255, 0.51f) << "vertex " << i;
        EXPECT_NEAR(got.a, want.a * 255, 0.51f) << "vertex " << i;
      }
    }
}

TEST(MeshBatchTest, AnOpaqueCopyAddsNothingUnlessItsColourOrItsPlaceDiffers) {
  const MeshLibrary& lib = Library();
  const Mat4 here = Placed({2, 0.35f, 14.6f}, 0, {0, 1, 0}, {0.51f, 0.816f, 0.51f});
  // 0.0001 further along z. Floats near 14.6 are about a millionth apart, so the two places are
  // truly different numbers, yet far too close to tell by eye.
  const Mat4 nudged = Placed({2, 0.35f, 14.6001f}, 0, {0, 1, 0}, {0.51f, 0.816f, 0.51f});
  const engine::Color white{0.95f, 0.93f, 0.85f, 1}, green{0.3f, 0.7f, 0.3f, 1};
  // blended calls BeginBlended before the step, and adds says whether the step should make the
  // index list longer.
  struct Step {
    Shape shape;
    const Mat4* model;
    engine::Color color;
    bool blended;
    bool adds;
  };
  // The steps run in order on one batch. In the white, green, white case the third step still
  // adds, so a shape can't be dropped merely because the same one was placed there at some time in
  // the frame.
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the same capsule twice",
       {{Shape::Capsule, &here, white, false, true}, {Shape::Capsule, &here, white, false, false}}},
      {"a crowd on one spot",
       {{Shape::Capsule, &here, white, false, true},
        {Shape::Capsule, &here, white, false, false},
        {Shape::Capsule, &here, white, false, false},
        {Shape::Capsule, &here, white, false, false}}},
      {"another colour on the same spot shows, and so does the first colour again",
       {{Shape::Capsule, &here, white, false, true},
        {Shape::Capsule, &here, green, false, true},
        {Shape::Capsule, &here, white, false, true}}},
      {"a hair's breadth away",
       {{Shape::Capsule, &here, white, false, true}, {Shape::Capsule, &nudged, white, false, true}}},
      {"another shape",
       {{Shape::Capsule, &here, white, false, true}, {Shape::Sphere, &here, white, false, true}}},
      {"see-through copies blend again",
       {{Shape::Capsule, &here, {1, 1, 1, 0.5f}, true, true},
        {Shape::Capsule, &here, {1, 1, 1, 0.5f}, true, true}}},
  };
  for (const Case& c : cases) {
    MeshBatch batch(lib);
    // Twice, so that what the first frame placed doesn't leak into the second.
    for (int frame = 0; frame < 2; ++frame) {
      // Clear has to forget the placements, the blended part and the count of copies, since both
      // frames are held to the same expectations.
      batch.Clear({0, 8, -6});
      std::size_t copies = 0;
      for (std::size_t s = 0; s < c.steps.size(); ++s) {
        const Step& step = c.steps[s];
        // The see-through case calls this before both of its steps, so a call while the batch is
        // already in its blended part is covered too.
        if (step.blended) batch.BeginBlended();
        const std::size_t before = batch.indices().size();
        batch.Add(step.shape, *step.model, step.color);
        EXPECT_EQ(batch.indices().size() > before, step.adds)
            << c.what << ", step " << s << ", frame " << frame;
        if (!step.adds) ++copies;
      }
      EXPECT_EQ(batch.copiesLeftOut(), copies) << c.what;
    }
  }
}

TEST(MeshBatchTest, ACrowdIsCutIntoDrawsThatSixteenBitIndicesReach) {
  const MeshLibrary& lib = Library();
  MeshBatch batch(lib);
  batch.Clear({0, 30, -30});
  // More shapes than one draw can hold, and more than the table of placements starts with, each
  // in a place of its own; then see-through ones, which start a draw of their own.
  const int opaque = 2500, seeThrough = 300;
  std::size_t vertices = 0, opaqueVertices = 0;
  for (int i = 0; i < opaque + seeThrough; ++i) {
    if (i == opaque) {
      batch.BeginBlended();
      opaqueVertices = batch.vertices().size();
    }
    // A grid 50 wide: shape 127 stands at x = 27, z = 2. No two shapes share a place, so none may
    // be left out as a copy.
    const Mat4 model = Mat4::Translate({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
    batch.Add(i % 2 ? Shape::Sphere : Shape::Capsule, model, {0.5f, 0.5f, 0.5f, i < opaque ? 1 : 0.5f});
    vertices += lib.range(i % 2 ? Shape::Sphere : Shape::Capsule).vertexCount;
  }
  EXPECT_EQ(batch.copiesLeftOut(), 0u);
  EXPECT_EQ(batch.shapeCount(), static_cast<std::size_t>(opaque + seeThrough));
  // An opaque shape's faces turned away bring none of their own vertices; a see-through one keeps all.
  ASSERT_LT(opaqueVertices, vertices);
  // 65536 is how many vertices a 16-bit index can name. Below that, one draw could hold everything
  // and the cutting would go untested.
  ASSERT_GT(opaqueVertices, 65536u) << "more than one draw's worth";
  std::size_t seeThroughVertices = 0;
  for (int i = opaque; i < opaque + seeThrough; ++i)
    seeThroughVertices += lib.range(i % 2 ? Shape::Sphere : Shape::Capsule).vertexCount;
  ASSERT_EQ(batch.vertices().size(), opaqueVertices + seeThroughVertices);
  ASSERT_GT(batch.runs().size(), 2u);
  std::uint32_t nextVertex = 0, nextIndex = 0;
  bool blended = false;
  for (const render::MeshRun& run : batch.runs()) {
    // nextVertex holds the start of the run before, not its end, so this asks only that the runs
    // never step back.
    EXPECT_GE(run.firstVertex, nextVertex);
    EXPECT_EQ(run.firstIndex, nextIndex) << "the draws cover the indices one after another";
    // Passes while no blended run has been met, or when this run is blended itself: opaque,
    // opaque, blended is fine, and an opaque run after a blended one fails.
    EXPECT_TRUE(run.blended || !blended) << "see-through shapes come after every opaque one";
    blended = run.blended;
    for (std::uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; ++i) {
      ASSERT_LT(run.firstVertex + batch.indices()[i], batch.vertices().size());
      ASSERT_LT(batch.indices()[i], MeshBatch::kMaxRunVertices);
    }
    nextVertex = run.firstVertex;
    nextIndex = run.firstIndex + run.indexCount;
  }
  // With each run starting where the last one ended, this shows that no index at the tail is left
  // undrawn.
  EXPECT_EQ(nextIndex, batch.indices().size());
  EXPECT_TRUE(blended);
}

}  // namespace
