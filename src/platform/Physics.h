#pragma once
// Box and sphere colliders and the casts against them. Only enabled colliders of active scene
// objects take part. A cast returns the hit nearest its start and skips colliders that contain its
// start point: a unit's sensor starts inside the unit's own collider and must not see it.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

class GameObject;
class Transform;
class World;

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

class Collider : public Component {
 public:
  Vec3 center{};  // in the object's local space

  // Where `center` is in the world.
  Vec3 worldCenter() const;
  // Distance along the ray to the first point of the collider, if within maxDistance.
  virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const = 0;
  virtual bool ContainsPoint(const Vec3& world) const = 0;
  // The smallest axis-aligned world box holding every point ContainsPoint accepts, as the object
  // stands now; infinite when the collider's transform is degenerate.
  virtual Bounds worldBounds() const = 0;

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
  Bounds worldBounds() const override;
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
  Bounds worldBounds() const override;
  void Fields(FieldVisitor& f) override {
    Collider::Fields(f);
    f("radius", radius);
  }
};

// Of equally near hits a cast keeps the collider registered first (creation order), so a run never
// depends on how memory was laid out. Casts allocate nothing once the scene has settled.
//
// A cast of bounded length during a phase of a frame looks only at the colliders near its segment,
// through the world's CollisionGrid, then tests those exactly as they stand now. The grid is built
// from the transforms at the phase's first such cast, so a collider that an earlier callback of the
// same phase moved by more than CollisionGrid::kMargin can be missed until the next phase; a
// callback that teleports a collider and then casts calls SyncTransforms in between. Outside a
// frame, and for rays of unbounded length (camera picks), a cast tests every collider.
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

// The broad phase of bounded casts, owned by the world: a uniform grid over the ground (x, z)
// plane. Each collider is entered in every cell its world bounds, grown by kMargin, overlap;
// colliders too large for a few cells are kept apart and tested by every cast. Buffers are kept
// between rebuilds, so a scene of steady size allocates nothing.
class CollisionGrid {
 public:
  static constexpr float kCellSize = 2;
  // How far a collider may move within a phase and still be found; a marching unit moves about
  // 0.03 a frame.
  static constexpr float kMargin = 0.25f;

  // The grid is rebuilt before the next bounded cast: after a collider joins or leaves, or when
  // colliders have been moved by hand.
  void Invalidate() { dirty_ = true; }

  // The nearest hit along `ray` (its direction of unit length) up to `maxDistance`, or none.
  bool Raycast(World& world, const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& hit);

  // Casts so far, and the colliders they put to the test, for benchmarks and tests.
  std::uint64_t castCount() const { return casts_; }
  std::uint64_t testedCount() const { return tested_; }

 private:
  struct CellRange {
    std::int32_t x0, z0, x1, z1;
  };
  struct Nearest;
  bool Prepare(World& world);
  void Build(World& world);
  void Consider(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest);
  void WalkCells(const Ray& ray, float maxDistance, std::uint32_t layerMask, Nearest& nearest);

  bool dirty_ = true;
  std::uint64_t builtPhase_ = 0;
  std::vector<Collider*> colliders_;      // as registered when built: creation order
  std::vector<Bounds> bounds_;            // per collider, grown by the margin
  std::vector<CellRange> ranges_;         // per collider; x0 > x1 for one in no cell
  std::vector<std::uint32_t> wide_;       // colliders tested by every cast
  std::vector<std::uint32_t> cellStart_;  // per cell, where its colliders begin in cellItems_
  std::vector<std::uint32_t> cellItems_;  // collider indices, cell after cell
  std::vector<std::uint32_t> stamps_;     // per collider, the last cast that tested it
  std::uint32_t stamp_ = 0;
  float minX_ = 0, minZ_ = 0, cell_ = kCellSize;
  std::int32_t columns_ = 0, rows_ = 0;
  std::uint64_t casts_ = 0, tested_ = 0;
};

}  // namespace engine
