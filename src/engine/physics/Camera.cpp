/*
 * Turns a camera's transform, field of view and the screen size into projections, both as matrices
 * and as point and ray conversions. The conversions gather the pose and half sizes in a View,
 * while ProjectionMatrix takes the size it is given; both rest on HalfHeightAtDepthOne, so
 * framedFor widens them alike. Enabling and disabling keep the camera in the PhysicsHost's list,
 * which main() searches.
 */
#include "engine/physics/Camera.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Installed.h"
#include "engine/core/Screen.h"
#include "engine/physics/PhysicsHost.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Camera::CheckContent() const {
  // Written as a negated range so that NaN, which fails every comparison, is rejected too.
  if (!(fieldOfView >= 1 && fieldOfView <= 179))
    throw ContentError("", "/fieldOfView",
                       "the field of view is " + std::to_string(fieldOfView) + " degrees, outside 1 to 179");
  CheckExtent({nearClipPlane}, kContentExtent, true, "/nearClipPlane", "the near clip plane");
  if (!(nearClipPlane > 0))
    throw ContentError("", "/nearClipPlane", "the near clip plane is in front of the camera, not at it");
  CheckExtent({farClipPlane}, 100 * kContentExtent, true, "/farClipPlane", "the far clip plane");
  if (!(farClipPlane > nearClipPlane))
    throw ContentError("", "/farClipPlane", "the far clip plane lies beyond the near one");
  CheckExtent({framedFor.x, framedFor.y}, 100000, true, "/framedFor", "a screen size framed for");
}

namespace {

struct View {
  Vec3 position, right, up, forward;
  float halfHeight;  // of the view at depth 1
  float halfWidth;
  float width, height;
};

View ViewOf(const Camera& camera) {
  const Transform& t = camera.transform();
  const Quat q = t.rotation();
  const ScreenState& screen = Installed<ScreenState>::Ref();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const float halfHeight = camera.HalfHeightAtDepthOne(screen.width, screen.height);
  return {t.position(),
          q * Vec3{1, 0, 0},
          q * Vec3{0, 1, 0},
          q * Vec3{0, 0, 1},
          halfHeight,
          halfHeight * w / h,
          w,
          h};
}

}  // namespace

float Camera::HalfHeightAtDepthOne(int screenWidth, int screenHeight) const {
  const float half = Tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // Narrower than framed for: w / h < fw / fh, compared without a division so that the framed
  // screen itself is never taken for a narrower one.
  const float fw = framedFor.x, fh = framedFor.y;
  if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0 || w * fh >= fw * h) return half;
  // Scaling height by this ratio keeps the framed width. Framed for 1080 x 1920 on 1080 x 2340,
  // the half height grows by 2340 / 1920 = 1.21875, and the half width is still half * 1080 /
  // 1920.
  return half * (fw * h) / (fh * w);
}

Camera* Camera::main() {
  // Cameras register themselves when enabled, so this looks at a handful, never at every object.
  PhysicsHost* host = Installed<PhysicsHost>::Get();
  if (!host) return nullptr;
  for (Camera* c : host->cameras())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() {
  Installed<PhysicsHost>::Ref().AddCamera(*this);
}

void Camera::OnDisable() {
  // Enabling needs a host, but disabling tolerates its absence, so a camera can still be disabled
  // once the host is gone.
  if (PhysicsHost* host = Installed<PhysicsHost>::Get()) host->RemoveCamera(*this);
}

Camera::Matrix Camera::WorldToCameraMatrix() const {
  const Transform& t = transform();
  const Quat q = t.rotation();
  const Vec3 pos = t.position();
  // The axes become the rows, which is the inverse of the rotation; the transform's scale plays no
  // part.
  const Vec3 axes[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  Matrix view;
  for (int r = 0; r < 3; ++r) {
    view.at(r, 0) = axes[r].x, view.at(r, 1) = axes[r].y, view.at(r, 2) = axes[r].z;
    // Moves the camera's own position to the origin: each row applied to pos gives zero.
    view.at(r, 3) = -Vec3::Dot(axes[r], pos);
  }
  return view;
}

Camera::Matrix Camera::ProjectionMatrix(int screenWidth, int screenHeight) const {
  // The half sizes of the view at depth 1 as ViewOf takes them, so that the two agree.
  const float halfHeight = HalfHeightAtDepthOne(screenWidth, screenHeight);
  const float halfWidth = halfHeight * static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  const float n = nearClipPlane, f = farClipPlane;
  Matrix projection;
  projection.at(0, 0) = 1 / halfWidth;
  projection.at(1, 1) = 1 / halfHeight;
  // With w equal to depth, depth n gives (n * n - f * n) / (f - n) = -n, so -1 after the divide,
  // and depth f gives f, so 1.
  projection.at(2, 2) = (f + n) / (f - n);
  projection.at(2, 3) = -2 * f * n / (f - n);
  projection.at(3, 2) = 1;
  projection.at(3, 3) = 0;
  return projection;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const View v = ViewOf(*this);
  const Vec3 d = world - v.position;
  const float depth = Vec3::Dot(d, v.forward);
  // A point in the camera's own plane has no projection; a tiny depth keeps the numbers finite.
  const float divisor = std::fabs(depth) < 1e-6f ? std::copysign(1e-6f, depth) : depth;
  const float nx = Vec3::Dot(d, v.right) / (divisor * v.halfWidth);
  const float ny = Vec3::Dot(d, v.up) / (divisor * v.halfHeight);
  // Returns the true depth, not the divisor. It is negative behind the camera, where x and y come
  // out mirrored.
  return {(nx + 1) * 0.5f * v.width, (ny + 1) * 0.5f * v.height, depth};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const View v = ViewOf(*this);
  const float nx = screen.x / v.width * 2 - 1, ny = screen.y / v.height * 2 - 1;
  const float depth = screen.z;
  // Offsets grow with depth, undoing the divide in WorldToScreenPoint; at depth 0 every screen
  // point gives the camera's position.
  return v.position + v.right * (nx * v.halfWidth * depth) + v.up * (ny * v.halfHeight * depth) +
         v.forward * depth;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  const View v = ViewOf(*this);
  const float nx = screen.x / v.width * 2 - 1, ny = screen.y / v.height * 2 - 1;
  // This offset reaches depth 1, and is longer than 1 away from the screen's centre, hence the
  // normalizing below.
  const Vec3 through = v.right * (nx * v.halfWidth) + v.up * (ny * v.halfHeight) + v.forward;
  return {v.position, through.Normalized()};
}

}  // namespace engine
