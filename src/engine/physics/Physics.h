#pragma once
// Box and sphere colliders and the casts against them. Only enabled colliders of active scene
// objects take part. A cast returns the hit nearest its start and skips colliders that contain its
// start point: a unit's sensor starts inside the unit's own collider and must not see it.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/ContentChecked.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class GameObject;
class Transform;

// Layers by number, and the masks casts take (bit n set: layer n is seen).
namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int Player = 11;
constexpr int Enemy = 12;
constexpr std::int32_t DefaultRaycastLayers = ~(1 << IgnoreRaycast);
// "Default", "Ignore Raycast", "Player", "Enemy"; -1 for any other name.
int NameToLayer(std::string_view name);
// The mask of the named layers; unknown names add nothing.
std::int32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider;

// An axis-aligned box in the world.
struct Bounds {
  Vec3 min;
  Vec3 max;
};

struct RaycastHit {
  Collider* collider = nullptr;  // a raw pointer: valid until the end of the frame of the cast
  Vec3 point{};
  float distance = 0;
  GameObject& gameObject() const;
  Transform& transform() const;
};

// A collider's placement and size are within kContentExtent (a content error otherwise).
class Collider : public Component, public ContentChecked {
 public:
  Vec3 center{};  // in the object's local space

  // Where `center` is in the world.
  Vec3 worldCenter() const;
  // Distance along the ray to the first point of the collider, if within maxDistance.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const = 0;
  virtual bool ContainsPoint(const Vec3& world) const = 0;
  // What a cast asks: IntersectRay for a ray that starts outside the collider, false for one that
  // starts inside. The same answer as the two calls, with the collider's placement read once.
  virtual bool IntersectRayFromOutside(const Ray& ray, float maxDistance, float& distance) const {
    return !ContainsPoint(ray.origin) && IntersectRay(ray, maxDistance, distance);
  }
  // The smallest axis-aligned world box holding every point ContainsPoint accepts, as the object
  // stands now; infinite when the collider's transform is degenerate.
  virtual Bounds worldBounds() const = 0;

  // Whether every cast meets this collider exactly as it meets `other`: the same class and fields,
  // on an object of the same layer under the same parent with the same local values, bit for bit.
  // Units standing one on another are such twins; the casts test one of them for all.
  bool TwinOf(const Collider& other) const;
  // A hash of what TwinOf compares, but for the collider's own fields.
  std::uint64_t TwinHash() const;
  // The collider's own size fields as one value (a box's size; a sphere's radius in x), so that
  // the grid sees a change of them.
  virtual Vec3 shapeExtent() const = 0;

  void Fields(FieldVisitor& f) override { f("center", center); }
  void CheckContent() const override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The same fields as `other`, which is of the same class.
  virtual bool SameShape(const Collider& other) const = 0;
};

// A box of `size` around `center`, turned with the object's world rotation; its size is scaled by
// the object's world (lossy) scale.
class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  bool ContainsPoint(const Vec3& world) const override;
  bool IntersectRayFromOutside(const Ray& ray, float maxDistance, float& distance) const override;
  Bounds worldBounds() const override;
  Vec3 shapeExtent() const override { return size; }
  void Fields(FieldVisitor& f) override {
    Collider::Fields(f);
    f("size", size);
  }
  void CheckContent() const override;

 protected:
  bool SameShape(const Collider& other) const override;
};

// A sphere of `radius`, scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  bool ContainsPoint(const Vec3& world) const override;
  bool IntersectRayFromOutside(const Ray& ray, float maxDistance, float& distance) const override;
  Bounds worldBounds() const override;
  Vec3 shapeExtent() const override { return {radius, 0, 0}; }
  void Fields(FieldVisitor& f) override {
    Collider::Fields(f);
    f("radius", radius);
  }
  void CheckContent() const override;

 protected:
  bool SameShape(const Collider& other) const override;
};

// Of equally near hits a cast keeps the collider registered first (creation order), so a run never
// depends on how memory was laid out. Casts allocate nothing once the scene has settled.
//
// A cast of bounded length during a phase of a frame looks only at the colliders near its segment,
// through the world's CollisionGrid, then tests those exactly as they stand now. The grid is built
// from the transforms at the phase's first such cast, so a collider that an earlier callback of the
// same phase moved by more than CollisionGrid::kMargin can be missed until the next phase; a
// callback that teleports a collider and then casts calls SyncTransforms in between. A cast equal
// to one of the last few of the phase, with none joined or left since and no collider moved since
// that could now be hit nearer (or as near and registered earlier) or was the one hit, is given
// that one's answer. Outside a frame, and for rays of unbounded
// length (camera picks), a cast tests every collider.
namespace Physics {
constexpr float Infinity = std::numeric_limits<float>::infinity();
// A direction of zero length hits nothing.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
             std::int32_t layerMask = Layers::DefaultRaycastLayers);
// Hits only up to `to`, inclusive.
bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
              std::int32_t layerMask = Layers::DefaultRaycastLayers);
// Makes the next bounded cast see every collider where it stands now.
void SyncTransforms();
}  // namespace Physics

}  // namespace engine
