// The perspective camera: projection to and from the screen, rays, and which camera is the main one.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/EngineProbe.h"
#include "engine/physics/Camera.h"
#include "engine/world/World.h"

using engine::Camera;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using enginetest::EngineTest;

namespace {

class CameraTest : public EngineTest {
 protected:
  // The object has no parent, so the local position and rotation set here are also its world pose.
  // The world owns object and camera: the pointer is good only until the object is destroyed.
  Camera* MakeCamera(Vec3 position, Quat rotation, float fov = 60, std::string tag = "MainCamera") {
    GameObject* o = world->CreateObject("camera");
    o->tag = std::move(tag);
    o->transform.localPosition = position;
    o->transform.localRotation = rotation;
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }
};

// Each axis is held to the tolerance by itself. For screen points that means pixels in x and y and
// world units of depth in z.
void ExpectNear(const Vec3& got, const Vec3& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Half the height the view spans at depth one; times a depth, half the height there. For 60
// degrees it is tan 30, about 0.577, so about 4.04 at depth 7.
float TanHalf(float fovDegrees) {
  return std::tan(fovDegrees * 0.5f * std::numbers::pi_v<float> / 180);
}

}  // namespace

TEST_F(CameraTest, WorldPointsComeBackFromTheScreenAtTheirDepth) {
  struct Pose {
    const char* name;
    Vec3 position;
    Quat rotation;
    float fov;
  };
  const Pose poses[] = {
      {"straight along z", {0, 0, 0}, {}, 60},
      {"looking down at the board", {0, 12, -9}, Quat::Euler(50, 0, 0), 40},
      {"turned every way", {3, -2, 7}, Quat::Euler(-25, 200, 15), 75},
  };
  // Given as right, up and forward of the camera. The first lies on the axis, where the point must
  // count as neither right of the centre nor above it.
  const Vec3 offsets[] = {{0, 0, 5}, {1, 2, 5}, {-3, 1, 12}, {0.5f, -4, 8}, {6, 6, 30}, {-0.1f, 0.2f, 0.5f}};
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    Camera* camera = MakeCamera(pose.position, pose.rotation, pose.fov);
    const engine::Transform& t = camera->transform();
    for (const Vec3& o : offsets) {
      // A point given in the camera's own right, up and forward.
      const Vec3 point = t.position() + t.right() * o.x + t.up() * o.y + t.forward() * o.z;
      const Vec3 screen = camera->WorldToScreenPoint(point);
      EXPECT_NEAR(screen.z, o.z, 1e-4f) << "depth is the distance along forward";
      // The z that came out goes back in as the depth. For the offset (-3, 1, 12) that is 12, not
      // the 12.4 of the straight distance to the point.
      ExpectNear(camera->ScreenToWorldPoint(screen), point, 1e-3f);
      // Right of the camera is right on the screen, up is up.
      EXPECT_EQ(screen.x > 540, o.x > 0);
      EXPECT_EQ(screen.y > 1170, o.y > 0);
    }
    world->DestroyImmediate(&camera->gameObject());
  }
}

TEST_F(CameraTest, TheViewSpansTheVerticalFieldOfViewAndTheScreensAspect) {
  struct Case {
    const char* name;
    engine::ScreenState screen;
    float fov;
  };
  const Case cases[] = {
      {"portrait", {1080, 2340, {0, 0, 1080, 2340}}, 60},
      {"landscape", {1920, 1080, {0, 0, 1920, 1080}}, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->SetScreen(c.screen);
    Camera* camera = MakeCamera({1, 2, 3}, Quat::Euler(10, 20, 0), c.fov);
    const engine::Transform& t = camera->transform();
    const float depth = 7;
    // In portrait this gives about 4.04 up and 4.04 * 1080 / 2340, about 1.87, across; in
    // landscape about 2.90 up and 5.15 across. The field of view sets the height, and the width
    // follows from the aspect.
    const float halfHeight = depth * TanHalf(c.fov);
    const float halfWidth =
        halfHeight * static_cast<float>(c.screen.width) / static_cast<float>(c.screen.height);
    const Vec3 ahead = t.position() + t.forward() * depth;
    const float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
    ExpectNear(camera->WorldToScreenPoint(ahead), {w / 2, h / 2, depth}, 1e-2f);
    // Screen y grows upwards: the top edge of the view lands on h and the bottom edge on 0.
    ExpectNear(camera->WorldToScreenPoint(ahead + t.up() * halfHeight), {w / 2, h, depth}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint(ahead - t.up() * halfHeight), {w / 2, 0, depth}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint(ahead + t.right() * halfWidth), {w, h / 2, depth}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint(ahead - t.right() * halfWidth), {0, h / 2, depth}, 1e-2f);
    world->DestroyImmediate(&camera->gameObject());
  }
}

TEST_F(CameraTest, ARayThroughTheScreenCentreIsTheForwardAxis) {
  Camera* camera = MakeCamera({4, 9, -6}, Quat::Euler(35, -30, 5));
  // The point is the centre of a 1080 by 2340 screen. Its z of 123 must have no effect: the ray
  // still starts at the camera.
  const engine::Ray ray = camera->ScreenPointToRay({540, 1170, 123});
  ExpectNear(ray.origin, camera->transform().position(), 1e-5f);
  ExpectNear(ray.direction, camera->transform().forward(), 1e-5f);
}

TEST_F(CameraTest, ARayThroughAScreenPointPassesThroughItsWorldPointsAtEveryDepth) {
  Camera* camera = MakeCamera({0, 10, -8}, Quat::Euler(45, 10, 0), 50);
  const float points[][2] = {{0, 0}, {1080, 2340}, {100, 2000}, {900, 300}, {540, 1170}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
    const engine::Ray ray = camera->ScreenPointToRay({p[0], p[1], 0});
    EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
    for (float depth : {1.0f, 5.0f, 40.0f}) {
      const Vec3 point = camera->ScreenToWorldPoint({p[0], p[1], depth});
      // Depth runs along forward, but GetPoint measures along the ray, which is longer away from
      // the centre: at a corner, depth 5 lies about 5.62 along. The dot product gives that length
      // because the direction is a unit vector, as checked above.
      const float along = Vec3::Dot(point - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), point, 1e-3f);
    }
  }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstActiveEnabledTaggedOneInCreationOrder) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Made before the others, so it comes first in creation order as soon as it gets the tag further
  // down.
  Camera* untagged = MakeCamera({}, {}, 60, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({}, {});
  Camera* second = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(), first);

  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first) << "creation order, not the order of enabling";
  // Switching off the whole object must count just as switching off the camera component did.
  first->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  first->gameObject().SetActive(true);
  untagged->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), untagged) << "a tag given later counts";

  world->DestroyImmediate(&untagged->gameObject());
  world->DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Camera::main(), second);
  // Unlike DestroyImmediate above, Destroy leaves the object in place until EndFrame, so the
  // camera remains the main one in between.
  world->Destroy(&second->gameObject());
  EXPECT_EQ(Camera::main(), second) << "until the end of the frame";
  world->EndFrame();
  EXPECT_EQ(Camera::main(), nullptr);

  // No other camera is left by now, so the null below can only mean that the template's tagged,
  // enabled camera is passed over.
  GameObject* templ = world->CreateTemplate("template");
  templ->tag = "MainCamera";
  templ->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr) << "a template is no camera";
}

TEST_F(CameraTest, AViewFramedForAScreenWidensOnNarrowerOnesAndOnlyThere) {
  struct Case {
    const char* name;
    int width, height;
    bool widened;
  };
  // What decides is width over height against the framed 1080 / 2340, about 0.462, not the number
  // of pixels. 9:16 is 0.5625 and keeps its view; 1080 by 2520 is about 0.429 and is widened.
  const Case cases[] = {
      {"the framed screen itself", 1080, 2340, false},
      {"the framed screen at half the pixels", 540, 1170, false},
      {"a wider 9:16 phone", 1080, 1920, false},
      {"a 3:4 tablet", 1536, 2048, false},
      {"a narrower 9:21 phone", 1080, 2520, true},
      {"a very narrow screen", 600, 2340, true},
  };
  Camera* camera = MakeCamera({0, 18, -9.5f}, Quat::Euler(56, 0, 0), 60);
  camera->framedFor = {1080, 2340};
  const engine::Transform& t = camera->transform();
  const float depth = 12;
  const Vec3 ahead = t.position() + t.forward() * depth;
  // What the framed screen spans across at that depth.
  const float acrossFramed = depth * TanHalf(60) * 1080 / 2340;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The one camera serves every case, so it must follow a screen that changes after it was made.
    // WorldToScreenPoint goes by this screen, while HalfHeightAtDepthOne is handed its size, so
    // both must get the same numbers.
    world->SetScreen({c.width, c.height, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}});
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    const float half = camera->HalfHeightAtDepthOne(c.width, c.height);
    if (c.widened) {
      // The sides of the framed view are the sides of this screen.
      EXPECT_GT(half, TanHalf(60));
      // To keep the framed width, the half height grows by the ratio of the aspects: for 1080 by
      // 2520 from about 0.577 to 0.577 * 2520 / 2340, about 0.622.
      EXPECT_NEAR(camera->WorldToScreenPoint(ahead + t.right() * acrossFramed).x, w, 0.5f);
      EXPECT_NEAR(camera->WorldToScreenPoint(ahead - t.right() * acrossFramed).x, 0, 0.5f);
    } else {
      // The field of view is the vertical one, to the bit: the framed screen's own points are unchanged.
      EXPECT_EQ(half, engine::Tan(60 * 0.5f * std::numbers::pi_v<float> / 180.0f));
      EXPECT_NEAR(camera->WorldToScreenPoint(ahead + t.up() * depth * TanHalf(60)).y, h, 0.5f);
      // The framed view's side stays on the screen: at 1080 by 1920 it lands at 540 + 960 * 1080 /
      // 2340, about x 983. On the framed screen it is the edge itself, hence the half pixel of
      // slack.
      EXPECT_LE(camera->WorldToScreenPoint(ahead + t.right() * acrossFramed).x, w + 0.5f);
    }
  }
  // Framed for nothing, the view is the field of view on every screen.
  camera->framedFor = {};
  // The first of these sizes was widened above; with no framed screen set, both must give the same
  // half height to the bit.
  EXPECT_EQ(camera->HalfHeightAtDepthOne(600, 2340), camera->HalfHeightAtDepthOne(1080, 2340));
}
