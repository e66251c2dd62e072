#pragma once
// Box and sphere colliders and the casts against them. Only enabled colliders of active scene
// objects take part. A cast returns the hit nearest its start and skips colliders that contain its
// start point: a unit's sensor starts inside the unit's own collider and must not see it.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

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

struct RaycastHit {
  Collider* collider = nullptr;  // a raw pointer: valid until the end of the frame of the cast
  Vec3 point{};
  float distance = 0;
  GameObject& gameObject() const;
  Transform& transform() const;
};

class Collider : public Component {
 public:
  Vec3 center{};  // in the object's local space

  // Where `center` is in the world.
  Vec3 worldCenter() const;
  // Distance along the ray to the first point of the collider, if within maxDistance.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const = 0;
  virtual bool ContainsPoint(const Vec3& world) const = 0;

  void Fields(FieldVisitor& f) override { f("center", center); }
  void OnEnable() override;
  void OnDisable() override;
};

// A box of `size` around `center`, turned with the object's world rotation; its size is scaled by
// the object's world (lossy) scale.
class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  bool ContainsPoint(const Vec3& world) const override;
  void Fields(FieldVisitor& f) override {
    Collider::Fields(f);
    f("size", size);
  }
};

// A sphere of `radius`, scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  bool ContainsPoint(const Vec3& world) const override;
  void Fields(FieldVisitor& f) override {
    Collider::Fields(f);
    f("radius", radius);
  }
};

// Casts see the colliders in creation order and keep the first of equally near hits, so a run
// never depends on how memory was laid out. They allocate nothing.
namespace Physics {
constexpr float Infinity = std::numeric_limits<float>::infinity();
// A direction of zero length hits nothing.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
             std::int32_t layerMask = Layers::DefaultRaycastLayers);
// Hits only up to `to`, inclusive.
bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
              std::int32_t layerMask = Layers::DefaultRaycastLayers);
}  // namespace Physics

}  // namespace engine
