#pragma once
// A perspective camera. The main camera is the first active, enabled camera tagged "MainCamera",
// in creation order. The camera looks along its transform's forward (+z), with its up (+y) up the
// screen and its right (+x) to the right of the screen; the aspect is the world's screen size.
// Screen points are pixels with the origin at the bottom left and y up; their z is the depth in
// world units along the camera's forward.

#include "engine/core/ContentChecked.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

// Its field of view is 1 to 179 degrees and its clip planes are in front of it, the far one
// beyond the near one and within 100 times kContentExtent; anything else draws nothing or makes
// every screen point the same ray (a content error).
class Camera final : public Component, public ContentChecked {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.42f, 0.68f, 0.9f, 1};
  // The screen the view is framed for (none: 0 x 0). On a screen narrower than it the view widens
  // until it spans what it spans across that screen, so nothing at the sides is cut off; a wider
  // screen keeps the field of view and shows more at the sides.
  Vec2 framedFor{};

  // The half height of the view at depth 1 on a screen of this size: tan(fieldOfView / 2), widened
  // as framedFor asks.
  float HalfHeightAtDepthOne(int screenWidth, int screenHeight) const;

  static Camera* main();

  // A 4x4 matrix, column-major as GL takes it: element (row, col) at m[col * 4 + row].
  struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
  };
  // World points to the camera's axes (right, up, forward), the camera at the origin.
  Matrix WorldToCameraMatrix() const;
  // The camera's axes to clip space on a screen of this size: x and y over w are the screen point
  // of WorldToScreenPoint in -1..1, w is its depth, and z maps the clip planes to -1..1.
  Matrix ProjectionMatrix(int screenWidth, int screenHeight) const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // From the camera's position through the screen point (its z is ignored).
  Ray ScreenPointToRay(const Vec3& screen) const;

  void OnEnable() override;
  void OnDisable() override;
  void CheckContent() const override;

  void Fields(FieldVisitor& f) override {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("backgroundColor", backgroundColor);
    f("framedFor", framedFor);
  }
};

}  // namespace engine
