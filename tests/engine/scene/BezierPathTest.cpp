// Bézier paths: length, even spacing, points and facing at a distance under the end-of-path modes,
// the closest distance, change notification, and paths on moved and turned objects.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/core/ContentError.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/EnumText.h"
#include "engine/scene/GameObject.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

using engine::BezierPath;
using engine::EndOfPathInstruction;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A cubic segment from a to b whose control points lie on the line between them, at the given
// shares of the way: straight, but not travelled at an even pace by the curve parameter.
std::vector<Vec3> Straight(Vec3 a, Vec3 b, float first = 1.0f / 3, float second = 2.0f / 3) {
  return {a, Vec3::Lerp(a, b, first), Vec3::Lerp(a, b, second), b};
}

// The usual four-point approximation of a quarter circle of radius r about the origin, from +x to +z.
std::vector<Vec3> QuarterCircle(float r) {
  const float k = 0.5522848f * r;
  return {{r, 0, 0}, {r, 0, k}, {k, 0, r}, {0, 0, r}};
}

// Facing along `direction` means turning +z onto it.
Vec3 Forward(const Quat& q) {
  return q * Vec3{0, 0, 1};
}

class BezierPathTest : public enginetest::EngineTest {
 protected:
  BezierPath* Path(std::vector<Vec3> points, float spacing = 0.1f, GameObject* parent = nullptr) {
    GameObject* o = world->CreateObject("path", parent);
    auto* path = o->AddComponent<BezierPath>();
    path->spacing = spacing;
    path->SetPoints(std::move(points));
    return path;
  }
};

}  // namespace

TEST_F(BezierPathTest, AStraightPathIsAsLongAsItsSpan) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    float spacing;
    float length;
  };
  const Case cases[] = {
      {"along x", Straight({0, 0, 0}, {10, 0, 0}), 0.1f, 10},
      {"a diagonal in space", Straight({1, 2, 3}, {4, 6, 15}), 0.05f, 13},
      {"controls bunched at the start", Straight({0, 0, 0}, {0, 0, 7}, 0.05f, 0.1f), 0.1f, 7},
      {"a spacing that does not divide it", Straight({0, 0, 0}, {0, 0, 1}), 0.3f, 1},
      {"two segments",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3.5f, 0, 0}, {5, 0, 0}, {6, 0, 0}},
       0.1f,
       6},
      {"shorter than one step", Straight({0, 0, 0}, {0.04f, 0, 0}), 0.1f, 0.04f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BezierPath* path = Path(c.points, c.spacing);
    EXPECT_NEAR(path->length(), c.length, 1e-4f * c.length);
    EXPECT_NEAR(
        Vec3::Distance(path->GetPointAtDistance(path->length(), EndOfPathInstruction::Stop), c.points.back()),
        0, 1e-4f);
  }
}

TEST_F(BezierPathTest, DistancesAreTrueLengthsAlongTheCurve) {
  // The curve parameter of bunched controls runs fast at first and slow later; the path's
  // distances must not.
  BezierPath* line = Path(Straight({0, 0, 0}, {0, 0, 7}, 0.05f, 0.1f), 0.1f);
  for (int i = 0; i <= 70; ++i) {
    const float d = 0.1f * static_cast<float>(i);
    SCOPED_TRACE(d);
    EXPECT_NEAR(line->GetPointAtDistance(d, EndOfPathInstruction::Stop).z, d, 1e-3f);
  }

  // Round a quarter circle of radius 10, a point `d` along lies at the angle d / 10.
  BezierPath* arc = Path(QuarterCircle(10), 0.05f);
  EXPECT_NEAR(arc->length(), 10 * 3.14159265f / 2, 0.01f);
  for (int i = 0; i <= 30; ++i) {
    const float d = 0.5f * static_cast<float>(i);
    SCOPED_TRACE(d);
    const Vec3 p = arc->GetPointAtDistance(d, EndOfPathInstruction::Stop);
    EXPECT_NEAR(std::atan2(p.z, p.x), d / 10, 0.003f);
    EXPECT_NEAR(std::hypot(p.x, p.z), 10, 0.003f);
    // Evenly spaced: one step on is one spacing away, wherever on the curve.
    EXPECT_NEAR(Vec3::Distance(p, arc->GetPointAtDistance(d + 0.05f, EndOfPathInstruction::Stop)), 0.05f,
                1e-4f);
  }
}

TEST_F(BezierPathTest, APointAtADistanceWrapsBouncesOrStopsAtTheEnds) {
  BezierPath* path = Path(Straight({0, 0, 0}, {10, 0, 0}), 0.1f);
  using M = EndOfPathInstruction;
  struct Case {
    M mode;
    float distance;
    float x;
  };
  const Case cases[] = {
      {M::Loop, 3, 3},
      {M::Loop, 0, 0},
      {M::Loop, 20.5f, 0.5f},
      {M::Loop, 13, 3},
      {M::Loop, 25, 5},
      {M::Loop, -3, 7},
      {M::Loop, -19.5f, 0.5f},
      {M::Loop, -23, 7},
      {M::Reverse, 3, 3},
      {M::Reverse, 10, 10},
      {M::Reverse, 13, 7},
      {M::Reverse, 20, 0},
      {M::Reverse, 25, 5},
      {M::Reverse, -3, 3},
      {M::Reverse, -12, 8},
      {M::Reverse, 31, 9},
      {M::Stop, 5, 5},
      {M::Stop, 10, 10},
      {M::Stop, 13, 10},
      {M::Stop, -3, 0},
      {M::Stop, kInf, 10},
      {M::Stop, -kInf, 0},
      {M::Loop, kInf, 0},
      {M::Reverse, -kInf, 0},
      {M::Stop, std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumText(c.mode)) + " at " + std::to_string(c.distance));
    const Vec3 p = path->GetPointAtDistance(c.distance, c.mode);
    EXPECT_NEAR(p.x, c.x, 1e-4f);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_EQ(path->GetPointAtDistance(13).x, path->GetPointAtDistance(13, M::Loop).x) << "Loop is the default";
}

TEST_F(BezierPathTest, TheRotationAtADistanceFacesAlongThePathWithNoRoll) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    float spacing;
  };
  const Case cases[] = {
      {"a road's bend",
       {{0, 0.35f, -7.1f}, {0.5f, 0.35f, -2.4f}, {-0.5f, 0.35f, 2.4f}, {0, 0.35f, 7.1f}},
       0.05f},
      {"a quarter circle", QuarterCircle(4), 0.1f},
      {"a climb in space", {{0, 0, 0}, {3, 2, 1}, {5, -1, 4}, {6, 3, 9}}, 0.1f},
      // Its last sample falls a rounding error short of the end.
      {"a long diagonal", Straight({0.3f, 0.1f, 0.2f}, {24.3f, 0.1f, 32.2f}), 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BezierPath* path = Path(c.points, c.spacing);
    const float length = path->length();
    for (int i = 0; i <= 40; ++i) {
      const float d = length * static_cast<float>(i) / 40;
      SCOPED_TRACE(d);
      const float a = std::max(0.0f, d - 0.05f), b = std::min(length, d + 0.05f);
      const Vec3 along = (path->GetPointAtDistance(b, EndOfPathInstruction::Stop) -
                          path->GetPointAtDistance(a, EndOfPathInstruction::Stop))
                             .Normalized();
      const Quat q = path->GetRotationAtDistance(d, EndOfPathInstruction::Stop);
      EXPECT_GT(Vec3::Dot(Forward(q), along), std::cos(3 * 3.14159265f / 180)) << "within 3 degrees";
      EXPECT_NEAR((q * Vec3{1, 0, 0}).y, 0, 1e-4f) << "the right hand stays level";
      EXPECT_GT((q * Vec3{0, 1, 0}).y, 0) << "up stays up";
    }
  }
}

TEST_F(BezierPathTest, TheClosestDistanceOfAPointBesideThePath) {
  BezierPath* line = Path(Straight({0, 0, 0}, {10, 0, 0}), 0.1f);
  struct Case {
    Vec3 point;
    float distance;
  };
  const Case cases[] = {
      {{3, 0.5f, 0}, 3}, {{3.33f, 0, -2}, 3.33f}, {{7.5f, -1, 1}, 7.5f}, {{0, 0, 0}, 0},
      {{-4, 1, 0}, 0},   {{14, 0, 3}, 10},        {{10, 0, 0}, 10},      {{6.02f, 0, 0.01f}, 6.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y) + ", " +
                 std::to_string(c.point.z));
    EXPECT_NEAR(line->GetClosestDistanceAlongPath(c.point), c.distance, 1e-3f);
  }

  // Beside a curve: a step off the path, to either side, finds the distance it stepped off from.
  BezierPath* arc = Path(QuarterCircle(10), 0.05f);
  for (float d : {1.0f, 4.0f, 7.85f, 12.3f}) {
    for (float off : {-0.4f, 0.4f}) {
      SCOPED_TRACE(std::to_string(d) + " off by " + std::to_string(off));
      const Vec3 p = arc->GetPointAtDistance(d, EndOfPathInstruction::Stop);
      const Vec3 outwards = Vec3{p.x, 0, p.z}.Normalized();
      EXPECT_NEAR(arc->GetClosestDistanceAlongPath(p + outwards * off), d, 0.01f);
    }
  }
}

TEST_F(BezierPathTest, SetPointsRaisesPathUpdatedOnceTheNewPathIsReady) {
  BezierPath* path = Path(Straight({0, 0, 0}, {10, 0, 0}), 0.1f);
  std::vector<float> lengthsSeen;
  path->pathUpdated.AddListener([&] { lengthsSeen.push_back(path->length()); });
  EXPECT_TRUE(lengthsSeen.empty());
  path->SetPoints(Straight({0, 0, 0}, {0, 0, 4}));
  path->SetPoints(Straight({0, 0, 0}, {0, 6, 0}));
  ASSERT_EQ(lengthsSeen.size(), 2u);
  EXPECT_NEAR(lengthsSeen[0], 4, 1e-3f);
  EXPECT_NEAR(lengthsSeen[1], 6, 1e-3f);

  // Points or spacing changed in place are used from the next query on, without notice.
  path->points = Straight({0, 0, 0}, {2, 0, 0});
  EXPECT_NEAR(path->length(), 2, 1e-4f);
  EXPECT_NEAR(path->GetPointAtDistance(1.5f, EndOfPathInstruction::Stop).x, 1.5f, 1e-4f);
  path->spacing = 0.7f;
  EXPECT_NEAR(path->GetPointAtDistance(1.5f, EndOfPathInstruction::Stop).x, 1.5f, 1e-4f);
  EXPECT_EQ(lengthsSeen.size(), 2u);
}

TEST_F(BezierPathTest, APathOnAMovedAndTurnedObjectWorksInWorldSpace) {
  GameObject* parent = world->CreateObject("level");
  parent->transform.localPosition = {100, 0, 0};
  parent->transform.localRotation = Quat::Euler(0, 90, 0);  // local +z runs along world +x
  BezierPath* path = Path(Straight({0, 1, 0}, {0, 1, 10}), 0.1f, parent);
  path->transform().localPosition = {0, 0, 5};  // 5 along the parent's +z: world x 105

  const Vec3 at4 = path->GetPointAtDistance(4, EndOfPathInstruction::Stop);
  EXPECT_NEAR(Vec3::Distance(at4, {109, 1, 0}), 0, 1e-3f);
  EXPECT_GT(Vec3::Dot(Forward(path->GetRotationAtDistance(4)), {1, 0, 0}), 0.9999f);
  EXPECT_NEAR(path->GetClosestDistanceAlongPath({107.5f, 3, 1}), 2.5f, 1e-3f);
  EXPECT_NEAR(path->length(), 10, 1e-3f);

  // Moved and turned again after the path was built: the answers follow at once.
  parent->transform.localRotation = Quat::Euler(0, -90, 0);  // now along world -x
  const Vec3 moved = path->GetPointAtDistance(4, EndOfPathInstruction::Stop);
  EXPECT_NEAR(Vec3::Distance(moved, {91, 1, 0}), 0, 1e-3f);
  EXPECT_GT(Vec3::Dot(Forward(path->GetRotationAtDistance(4)), {-1, 0, 0}), 0.9999f);
  EXPECT_NEAR(path->GetClosestDistanceAlongPath({92.5f, 1, -1}), 2.5f, 1e-3f);

  // A scaled object scales its points, not its distances.
  parent->transform.localScale = {2, 2, 2};
  EXPECT_NEAR(path->length(), 10, 1e-3f);
  EXPECT_NEAR(Vec3::Distance(path->GetPointAtDistance(0, EndOfPathInstruction::Stop),
                             path->GetPointAtDistance(10, EndOfPathInstruction::Stop)),
              20, 1e-3f);
}

TEST_F(BezierPathTest, TheClosestDistanceIsNearestInTheWorldUnderAnUnevenScale) {
  // A quarter circle stretched three times along x is a quarter ellipse in the world.
  GameObject* parent = world->CreateObject("stretched");
  parent->transform.localScale = {3, 1, 1};
  BezierPath* arc = Path(QuarterCircle(2), 0.02f, parent);
  const float length = arc->length();
  for (int i = 1; i < 10; ++i) {
    const float d = length * static_cast<float>(i) / 10;
    SCOPED_TRACE(d);
    const Vec3 p = arc->GetPointAtDistance(d, EndOfPathInstruction::Stop);
    const Vec3 along = arc->GetPointAtDistance(d + 0.01f, EndOfPathInstruction::Stop) -
                       arc->GetPointAtDistance(d - 0.01f, EndOfPathInstruction::Stop);
    // Half a unit straight out from the curve, away from the ellipse's middle.
    Vec3 out = Vec3::Cross(along, {0, 1, 0}).Normalized();
    if (Vec3::Dot(out, p) < 0) out = -out;
    EXPECT_NEAR(arc->GetClosestDistanceAlongPath(p + out * 0.5f), d, 0.02f);
  }
}

TEST_F(BezierPathTest, APathWithoutASegmentStaysAtItsStart) {
  GameObject* o = world->CreateObject("nothing");
  o->transform.localPosition = {1, 2, 3};
  auto* empty = o->AddComponent<BezierPath>();
  EXPECT_EQ(empty->length(), 0);
  EXPECT_EQ(empty->GetPointAtDistance(5), (Vec3{1, 2, 3}));
  EXPECT_EQ(empty->GetClosestDistanceAlongPath({9, 9, 9}), 0);

  BezierPath* point = Path({{4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}});
  EXPECT_EQ(point->length(), 0);
  EXPECT_EQ(point->GetPointAtDistance(3, EndOfPathInstruction::Reverse), (Vec3{4, 0, 0}));

  // Points past the last whole segment are not part of the path.
  BezierPath* partial = Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {9, 9, 9}});
  EXPECT_NEAR(partial->length(), 3, 1e-4f);
}

// A path too long to sample is refused when its content is read, naming the file and the pointer
// of its points, before anything is sampled or allocated; a sane road of the same file loads.
TEST_F(BezierPathTest, AnAbsurdPathInContentIsAnErrorAtItsPoints) {
  engine::RegisterEngineTypes();
  const support::TempDir& content = OwnContent();
  struct Case {
    const char* what;
    const char* points;
    const char* spacing;
    bool refused;
  } cases[] = {
      {"a road", "[[0, 0, 0], [0, 0, 5], [0, 0, 10], [0, 0, 15]]", "0.05", false},
      {"a control point at 2^31", "[[0, 0, 0], [2147483648, 0, 5], [0, 0, 10], [0, 0, 15]]", "0.05", true},
      {"points near the float's end", "[[0, 0, 0], [3e38, 0, 0], [-3e38, 0, 0], [0, 0, 1]]", "0.1", true},
      {"a long road finely spaced", "[[0, 0, 0], [0, 0, 30000], [0, 0, 60000], [0, 0, 90000]]", "0.01", true},
      {"a spacing too fine falls back to 0.1", "[[0, 0, 0], [0, 0, 5], [0, 0, 10], [0, 0, 15]]", "1e-9",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content.Write("Scenes/Road.json", std::string(R"({"type": "Scene", "objects": [{"name": "Map"},
        {"name": "Road", "components": [{"type": "BezierPath", "spacing": )") +
                                          c.spacing + R"(, "points": )" + c.points + "}]}]}");
    Rebuild();
    try {
      world->LoadScene("Road");
      EXPECT_FALSE(c.refused) << "loaded";
      auto* path = world->FindObject("Road")->GetComponent<BezierPath>();
      EXPECT_NEAR(path->length(), 15, 1e-3);
    } catch (const engine::ContentError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(
          std::string(e.what()).rfind("Scenes/Road.json: /objects/1/components/0/points: the path is", 0), 0u)
          << e.what();
    }
  }
}

// Points set at run time that could not be sampled throw before anything is allocated, and the
// path keeps no half-built samples: it stays at its start.
TEST_F(BezierPathTest, SetPointsRefusesAPathTooLongToSample) {
  BezierPath* path = Path(Straight({0, 0, 0}, {0, 0, 10}));
  ASSERT_NEAR(path->length(), 10, 1e-3);
  EXPECT_THROW(path->SetPoints(Straight({0, 0, 0}, {2147483648.0f, 0, 0})), std::runtime_error);
  EXPECT_EQ(path->length(), 0);
  EXPECT_EQ(path->GetPointAtDistance(5), path->transform().position());
}
