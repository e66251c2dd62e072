// The scene is drawn with the camera's own projection: a world point lands in clip space where
// Camera::WorldToScreenPoint puts it on the screen, on a phone, a tablet and a framed narrow view.

#include <gtest/gtest.h>

#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "render/Mat4.h"
#include "render/Renderer.h"
#include "support/WorldFixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

class ProjectionTest : public support::WorldFixture {};

TEST_F(ProjectionTest, TheDrawnPointIsTheCamerasScreenPoint) {
  struct Case {
    const char* name;
    int width, height;
    Vec3 position;
    Quat rotation;
    float fov;
    engine::Vec2 framedFor;
  };
  const Case cases[] = {
      {"the board from above on a phone", 1080, 2340, {0, 12, -9}, Quat::Euler(50, 0, 0), 40, {}},
      {"turned every way on a tablet", 1536, 2048, {3, -2, 7}, Quat::Euler(-25, 200, 15), 75, {}},
      {"framed for a wider screen", 720, 2000, {1, 8, -6}, Quat::Euler(40, 10, 0), 50, {1080, 1920}},
  };
  const Vec3 points[] = {{0, 0, 0}, {2, 1, 3}, {-3, 0.5f, 10}, {4, -2, 1}, {0.2f, 6, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->SetScreen({c.width, c.height, {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}});
    engine::GameObject* o = world->CreateObject("camera");
    o->tag = "MainCamera";
    o->transform.localPosition = c.position;
    o->transform.localRotation = c.rotation;
    auto* camera = o->AddComponent<engine::Camera>();
    camera->fieldOfView = c.fov;
    camera->framedFor = c.framedFor;
    const render::Mat4 m = render::Renderer::ViewProjection(*camera, c.width, c.height);
    for (const Vec3& p : points) {
      const Vec3 clip = m.TransformPoint(p);
      const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
      const Vec3 want = camera->WorldToScreenPoint(p);
      EXPECT_NEAR((clip.x / w + 1) * 0.5f * static_cast<float>(c.width), want.x, 0.01f)
          << p.x << "," << p.y << "," << p.z;
      EXPECT_NEAR((clip.y / w + 1) * 0.5f * static_cast<float>(c.height), want.y, 0.01f)
          << p.x << "," << p.y << "," << p.z;
      EXPECT_NEAR(w, want.z, 1e-4f);
      // Depth runs from -1 at the near plane to 1 at the far one.
      if (want.z >= camera->nearClipPlane) {
        EXPECT_GE(clip.z / w, -1.0001f);
        EXPECT_LE(clip.z / w, 1.0001f);
      }
    }
    o->SetActive(false);
  }
}

}  // namespace
