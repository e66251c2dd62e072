/*
 * Answers ray and line casts against the box and sphere colliders registered with the current
 * world. Colliders enter that list when enabled and leave it when disabled. A cast normalizes its
 * direction, filters by layer bit, then asks each remaining collider for its entry distance and
 * keeps the nearest. The shapes rely on that unit direction, since they report distances as ray
 * parameters.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace engine {

namespace Layers {
namespace {
struct NamedLayer {
  std::string_view name;
  int layer;
};
constexpr NamedLayer kLayers[] = {
    {"Default", Default}, {"Ignore Raycast", IgnoreRaycast}, {"Player", Player}, {"Enemy", Enemy}};
}  // namespace

int NameToLayer(std::string_view name) {
  for (const auto& l : kLayers)
    if (l.name == name) return l.layer;
  return -1;
}

// Unknown names add no bit, so a list with no known name gives mask 0, which hits nothing.
std::int32_t GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return static_cast<std::int32_t>(mask);
}
}  // namespace Layers

GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}
Transform& RaycastHit::transform() const {
  return collider->transform();
}

Vec3 Collider::worldCenter() const {
  return transform().TransformPoint(center);
}

void Collider::OnEnable() {
  World::Current().AddCollider(*this);
}

void Collider::OnDisable() {
  // A collider may be disabled when no world is current any more; there is then no list to leave.
  if (World* w = World::CurrentOrNull()) w->RemoveCollider(*this);
}

// ---- box ---------------------------------------------------------------------------------------

namespace {

struct BoxFrame {
  Vec3 center;
  Quat rotation;
  Vec3 half;  // half extents along the box's own axes
};

BoxFrame FrameOf(const BoxCollider& box) {
  const Transform& t = box.transform();
  const Vec3 s = Vec3::Scale(box.size, t.lossyScale());
  // A mirrored (negative) scale would give negative half extents, and the containment test could
  // then never pass.
  return {
      box.worldCenter(), t.rotation(), {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f}};
}

float Axis(const Vec3& v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

bool BoxCollider::ContainsPoint(const Vec3& world) const {
  const BoxFrame f = FrameOf(*this);
  const Vec3 p = f.rotation.Inverse() * (world - f.center);
  return std::fabs(p.x) <= f.half.x && std::fabs(p.y) <= f.half.y && std::fabs(p.z) <= f.half.z;
}

// Clips the ray to the slab between each pair of faces; what is left is the stretch inside the
// box. With half extent 1, origin x = -5 and direction +x, that axis gives 4 to 6, so the distance
// is 4; with maxDistance 3, leave is 3 and the box is missed.
bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const BoxFrame f = FrameOf(*this);
  // In the box's own frame the box is axis-aligned; a rotation keeps distances along the ray.
  const Quat inverse = f.rotation.Inverse();
  const Vec3 o = inverse * (ray.origin - f.center);
  const Vec3 d = inverse * ray.direction;
  float enter = 0, leave = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float oi = Axis(o, i), di = Axis(d, i), hi = Axis(f.half, i);
    // Parallel to this pair of faces: dividing by di is meaningless, and the ray can hit only if
    // it already runs between them.
    if (std::fabs(di) < 1e-12f) {
      if (oi < -hi || oi > hi) return false;
      continue;
    }
    float t0 = (-hi - oi) / di, t1 = (hi - oi) / di;
    // A negative direction component meets the far face first, so the two are put in order.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  // Stays 0 when the ray starts inside the box.
  distance = enter;
  return true;
}

// ---- sphere ------------------------------------------------------------------------------------

namespace {
float WorldRadius(const SphereCollider& sphere) {
  const Vec3 s = sphere.transform().lossyScale();
  // A sphere stays a sphere under uneven scale: the largest axis sets its radius.
  return sphere.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

bool SphereCollider::ContainsPoint(const Vec3& world) const {
  const float r = WorldRadius(*this);
  const Vec3 m = world - worldCenter();
  return Vec3::Dot(m, m) <= r * r;
}

// Solves the quadratic for a unit direction, whose leading coefficient is 1. With radius 1 and the
// centre 5 straight ahead, b = -5, c = 24 and disc = 1, so t = 5 - 1 = 4.
bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const float r = WorldRadius(*this);
  const Vec3 m = ray.origin - worldCenter();
  const float b = Vec3::Dot(m, ray.direction);
  const float c = Vec3::Dot(m, m) - r * r;
  if (c > 0 && b > 0) return false;  // outside and moving away
  const float disc = b * b - c;
  if (disc < 0) return false;
  // From inside the sphere the near root is negative, so the distance becomes 0.
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  distance = t;
  return true;
}

// ---- casts -------------------------------------------------------------------------------------

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::int32_t layerMask) {
  const Vec3 direction = ray.direction.Normalized();
  // Written as a negation so that a NaN distance is refused too.
  if (direction == Vec3{} || !(maxDistance >= 0)) return false;
  const Ray unit{ray.origin, direction};
  const auto mask = static_cast<std::uint32_t>(layerMask);
  Collider* best = nullptr;
  float bestDistance = maxDistance;
  for (Collider* c : World::Current().colliders()) {
    const int layer = c->gameObject().layer;
    // Checked before the shift, which is undefined for a negative count or one of 32 and more.
    if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) continue;
    // The sensor starts inside its own collider, so casts skip the collider that holds their start.
    if (c->ContainsPoint(unit.origin)) continue;
    float d;
    // Strictly nearer only: of equally near hits the earlier collider wins.
    if (c->IntersectRay(unit, bestDistance, d) && (!best || d < bestDistance)) {
      // From here on bestDistance is also the reach passed to later colliders, so farther ones
      // drop out early.
      best = c;
      bestDistance = d;
    }
  }
  if (!best) return false;
  hit.collider = best;
  hit.distance = bestDistance;
  hit.point = unit.GetPoint(bestDistance);
  return true;
}

bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, std::int32_t layerMask) {
  const Vec3 d = to - from;
  const float length = d.Magnitude();
  // Coinciding ends have no direction to divide out, and count as no hit.
  if (length <= 0) return false;
  return Raycast({from, d / length}, hit, length, layerMask);
}

}  // namespace Physics

}  // namespace engine
