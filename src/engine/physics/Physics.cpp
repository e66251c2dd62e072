/*
 * Tests rays and points against boxes and spheres, reading each shape's placement from its
 * transform on every call. A cast checks its input, makes the direction unit length and hands over
 * to the collision grid of the installed host. The shapes supply the exact tests, the world bounds
 * and the twin comparison that a grid can work with. Colliders enter the host's list when enabled
 * and leave it when disabled.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/physics/CollisionGrid.h"
#include "engine/physics/PhysicsHost.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Collider::CheckContent() const {
  CheckExtent({center.x, center.y, center.z}, kContentExtent, false, "/center", "a collider's centre");
}

void BoxCollider::CheckContent() const {
  // This override replaces the base's check, so the centre is checked only because of this call.
  Collider::CheckContent();
  CheckExtent({size.x, size.y, size.z}, kContentExtent, true, "/size", "a box's size");
}

void SphereCollider::CheckContent() const {
  Collider::CheckContent();
  CheckExtent({radius}, kContentExtent, true, "/radius", "a sphere's radius");
}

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

// Bits are gathered unsigned, so that a shift into bit 31 would be well defined. {"Player",
// "Enemy"} gives 1 << 11 | 1 << 12, that is 2048 + 4096 = 6144.
std::int32_t GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return static_cast<std::int32_t>(mask);
}
}  // namespace Layers

// Needs a hit that a cast has filled in: `collider` is null in a fresh RaycastHit and is
// dereferenced here unchecked.
GameObject& RaycastHit::gameObject() const {
  return collider->gameObject();
}
Transform& RaycastHit::transform() const {
  return collider->transform();
}

Vec3 Collider::worldCenter() const {
  return transform().TransformPoint(center);
}

namespace {
template <class T>
void HashBits(std::uint64_t& h, const T& value) {
  static_assert(sizeof(T) % 4 == 0);
  std::uint32_t words[sizeof(T) / 4];
  std::memcpy(words, &value, sizeof(T));
  for (std::uint32_t w : words) h = (h ^ w) * 1099511628211ull;  // FNV-1a, a word at a time
}
}  // namespace

// The class is compared before SameShape, which casts `other` to its own class without checking.
// Colliders at one world placement under different parents are not twins.
bool Collider::TwinOf(const Collider& other) const {
  const Transform& a = transform();
  const Transform& b = other.transform();
  // Equal inputs to the same arithmetic: the world placements agree bit for bit, however the
  // parent stands.
  return gameObject().layer == other.gameObject().layer && a.parent() == b.parent() &&
         SameBits(a.localPosition.get(), b.localPosition.get()) &&
         SameBits(a.localRotation.get(), b.localRotation.get()) &&
         SameBits(a.localScale.get(), b.localScale.get()) && SameBits(center, other.center) &&
         typeid(*this) == typeid(other) && SameShape(other);
}

// Twins hash alike, because whatever goes in here is also compared by TwinOf. The reverse doesn't
// hold: a box and a sphere placed alike share a hash too, so a match still has to be confirmed
// with TwinOf.
std::uint64_t Collider::TwinHash() const {
  const Transform& t = transform();
  std::uint64_t h = 14695981039346656037ull;
  HashBits(h, gameObject().layer);
  HashBits(h, t.parent());
  HashBits(h, t.localPosition.get());
  HashBits(h, t.localRotation.get());
  HashBits(h, t.localScale.get());
  HashBits(h, center);
  return h;
}

// Called once the classes are known to be the same.
bool BoxCollider::SameShape(const Collider& other) const {
  return SameBits(size, static_cast<const BoxCollider&>(other).size);
}

bool SphereCollider::SameShape(const Collider& other) const {
  return SameBits(radius, static_cast<const SphereCollider&>(other).radius);
}

void Collider::OnEnable() {
  Installed<PhysicsHost>::Ref().AddCollider(*this);
}

void Collider::OnDisable() {
  // Unlike enabling, this tolerates having no host installed: there is then no list to leave.
  if (PhysicsHost* host = Installed<PhysicsHost>::Get()) host->RemoveCollider(*this);
}

// ---- box ---------------------------------------------------------------------------------------

namespace {

struct BoxFrame {
  Vec3 center;
  Quat rotation;
  Vec3 half;  // half extents along the box's own axes
};

// Absolute values keep a mirrored object's box usable, since a negative half extent would contain
// nothing. Size (2, 1, 1) under scale (-3, 1, 1) gives half extents (3, 0.5, 0.5).
BoxFrame FrameOf(const BoxCollider& box) {
  const Transform& t = box.transform();
  const Vec3 s = Vec3::Scale(box.size, t.lossyScale());
  return {
      box.worldCenter(), t.rotation(), {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f}};
}

float Axis(const Vec3& v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

namespace {
bool Inside(const BoxFrame& f, const Vec3& local) {
  return std::fabs(local.x) <= f.half.x && std::fabs(local.y) <= f.half.y && std::fabs(local.z) <= f.half.z;
}
// The ray's start `o` and direction `d` in the box's own frame, where the box is axis-aligned; a
// rotation keeps distances along the ray.
bool IntersectLocal(const BoxFrame& f, const Vec3& o, const Vec3& d, float maxDistance, float& distance);
}  // namespace

bool BoxCollider::ContainsPoint(const Vec3& world) const {
  const BoxFrame f = FrameOf(*this);
  return Inside(f, f.rotation.Inverse() * (world - f.center));
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const BoxFrame f = FrameOf(*this);
  const Quat inverse = f.rotation.Inverse();
  // The direction is only rotated; subtracting the centre applies to positions alone.
  return IntersectLocal(f, inverse * (ray.origin - f.center), inverse * ray.direction, maxDistance, distance);
}

bool BoxCollider::IntersectRayFromOutside(const Ray& ray, float maxDistance, float& distance) const {
  const BoxFrame f = FrameOf(*this);
  const Quat inverse = f.rotation.Inverse();
  const Vec3 o = inverse * (ray.origin - f.center);
  // A start exactly on a face counts as inside, so such a ray misses this box.
  if (Inside(f, o)) return false;
  return IntersectLocal(f, o, inverse * ray.direction, maxDistance, distance);
}

namespace {
// Clips the ray against the pair of faces on each axis and keeps the stretch common to all three.
// With half extents of 1, a start at (-3, 0, 0) and direction (1, 0, 0), x allows 2 to 4 while y
// and z allow everything, so the distance is 2.
bool IntersectLocal(const BoxFrame& f, const Vec3& o, const Vec3& d, float maxDistance, float& distance) {
  // Starting at 0 makes a ray from inside the box report distance 0; ending at maxDistance rules
  // out boxes beyond reach.
  float enter = 0, leave = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float oi = Axis(o, i), di = Axis(d, i), hi = Axis(f.half, i);
    // A ray parallel to these faces never crosses them, and dividing could give 0 / 0. Only where
    // it starts decides.
    if (std::fabs(di) < 1e-12f) {
      if (oi < -hi || oi > hi) return false;
      continue;
    }
    float t0 = (-hi - oi) / di, t1 = (hi - oi) / di;
    // A negative direction component meets the far face first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    // Equality passes, so a ray that just touches an edge, or reaches the box at exactly
    // maxDistance, still hits.
    if (enter > leave) return false;
  }
  distance = enter;
  return true;
}
}  // namespace

Bounds BoxCollider::worldBounds() const {
  const BoxFrame f = FrameOf(*this);
  // The tests above take a point p to inverse * (p - center); the box is what that map sends
  // into [-half, half], so its extents come from the inverse of that map, whatever the rotation.
  const Quat inverse = f.rotation.Inverse();
  const Vec3 a = inverse * Vec3{1, 0, 0}, b = inverse * Vec3{0, 1, 0}, c = inverse * Vec3{0, 0, 1};
  // With columns a, b, c, the rows of the map's inverse are b x c, c x a and a x b over the
  // determinant.
  const Vec3 r0 = Vec3::Cross(b, c), r1 = Vec3::Cross(c, a), r2 = Vec3::Cross(a, b);
  const float det = Vec3::Dot(a, r0);
  // Written as a negated comparison so that a NaN determinant also gets infinite bounds, which
  // exclude nothing.
  if (!(std::fabs(det) > 1e-12f)) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{-inf, -inf, -inf}, {inf, inf, inf}};
  }
  // The furthest the box reaches along a world axis, attained at the corner whose signs match the
  // row's. Half extents of 1 turned 45 degrees about z reach about 0.707 + 0.707 = 1.414 along x.
  const auto extent = [&](const Vec3& row) {
    return (std::fabs(row.x) * f.half.x + std::fabs(row.y) * f.half.y + std::fabs(row.z) * f.half.z) /
           std::fabs(det);
  };
  const Vec3 e{extent(r0), extent(r1), extent(r2)};
  return {f.center - e, f.center + e};
}

// ---- sphere ------------------------------------------------------------------------------------

namespace {
// The shape stays a sphere under uneven scale: radius 0.5 with scale (1, -3, 2) gives 1.5.
float WorldRadius(const SphereCollider& sphere) {
  const Vec3 s = sphere.transform().lossyScale();
  return sphere.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

bool SphereCollider::ContainsPoint(const Vec3& world) const {
  const float r = WorldRadius(*this);
  const Vec3 m = world - worldCenter();
  return Vec3::Dot(m, m) <= r * r;
}

namespace {
// `m` is the ray's start less the centre.
bool IntersectFrom(const Vec3& m, float r, const Ray& ray, float maxDistance, float& distance) {
  // Solves t * t + 2 * b * t + c = 0 for the nearer root, which holds only for a unit direction.
  // With m = (-5, 0, 0), direction (1, 0, 0) and r = 1: b = -5, c = 24, disc = 1 and t = 5 - 1 =
  // 4.
  const float b = Vec3::Dot(m, ray.direction);
  const float c = Vec3::Dot(m, m) - r * r;
  // Both roots would be negative here, and the clamp below would turn a sphere behind the ray into
  // a hit at 0.
  if (c > 0 && b > 0) return false;  // outside and moving away
  const float disc = b * b - c;
  if (disc < 0) return false;
  // From inside, the nearer root lies behind the start and becomes 0.
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  distance = t;
  return true;
}
}  // namespace

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  return IntersectFrom(ray.origin - worldCenter(), WorldRadius(*this), ray, maxDistance, distance);
}

bool SphereCollider::IntersectRayFromOutside(const Ray& ray, float maxDistance, float& distance) const {
  const float r = WorldRadius(*this);
  const Vec3 m = ray.origin - worldCenter();
  // The same inclusive test as ContainsPoint, on the values the intersection goes on to use.
  if (Vec3::Dot(m, m) <= r * r) return false;
  return IntersectFrom(m, r, ray, maxDistance, distance);
}

Bounds SphereCollider::worldBounds() const {
  const float r = WorldRadius(*this);
  const Vec3 c = worldCenter(), e{r, r, r};
  return {c - e, c + e};
}

// ---- casts -------------------------------------------------------------------------------------

namespace Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::int32_t layerMask) {
  // With a unit direction the shapes' ray parameter is a distance in world units, comparable with
  // maxDistance.
  const Vec3 direction = ray.direction.Normalized();
  // The negated comparison turns away NaN as well as negative lengths; 0 is allowed. `hit` is left
  // untouched.
  if (direction == Vec3{} || !(maxDistance >= 0)) return false;
  PhysicsHost& host = Installed<PhysicsHost>::Ref();
  return host.collisionGrid().Raycast(host, {ray.origin, direction}, maxDistance,
                                      static_cast<std::uint32_t>(layerMask), hit);
}

bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, std::int32_t layerMask) {
  const Vec3 d = to - from;
  const float length = d.Magnitude();
  // Coinciding ends give no direction, and the division below would be by zero.
  if (length <= 0) return false;
  // From (0, 0, 0) to (0, 3, 4) this casts along (0, 0.6, 0.8) for at most 5.
  return Raycast({from, d / length}, hit, length, layerMask);
}

void SyncTransforms() {
  Installed<PhysicsHost>::Ref().collisionGrid().Invalidate();
}

}  // namespace Physics

}  // namespace engine
