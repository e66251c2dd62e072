#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;
class CollisionGrid;

// Told when a transform's world placement changes: the collision grid watches the transforms of
// its colliders, so that it looks only at the moved ones.
class PlacementWatcher {
 public:
  // Any change of the placement of the transform entered at `index`.
  virtual void PlacementChanged(std::uint32_t index) = 0;
  // A write to a transform that stood as one of a stack of twins (once until the watcher looked).
  virtual void TwinMoved(std::uint32_t index) = 0;

 protected:
  ~PlacementWatcher() = default;
};

// A local value of a transform: read as the value itself, written only as a whole, so that the
// transform learns of every change (its cached world values and the collision grid depend on it).
// `t.localPosition->x` reads one axis; `t.localPosition = {x, y, z}` writes.
template <class T>
class LocalValue {
 public:
  LocalValue(Transform& owner, const T& value) : value_(value), owner_(&owner) {}
  LocalValue(const LocalValue&) = delete;

  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

  LocalValue& operator=(const T& value);
  LocalValue& operator=(const LocalValue& other) { return *this = other.value_; }
  LocalValue& operator+=(const T& v) { return *this = value_ + v; }
  LocalValue& operator-=(const T& v) { return *this = value_ - v; }

 private:
  T value_;
  Transform* owner_;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  LocalValue<Vec3> localPosition{*this, {}};
  LocalValue<Quat> localRotation{*this, {}};
  LocalValue<Vec3> localScale{*this, {1, 1, 1}};

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Transform& GetChild(std::size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;

  // Keeps the world placement when asked to, as a re-parent in the editor does.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // A direct or deeper child by a path of names ("Panel/Label"); none when absent.
  Transform* Find(std::string_view path) const;

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 localEulerAngles() const { return localRotation->EulerAngles(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

  // Changes whenever a local value or the parent does (a number never handed out twice).
  std::uint64_t localSerial() const { return localSerial_; }
  // Changes whenever the world values are worked out again, that is after a change of a local
  // value or the parent of this transform or of any above it (a number never handed out twice).
  // Equal stamps mean equal world values, so a caller may keep what it derived from them.
  std::uint64_t worldStamp() const {
    Cached();
    return stamp_;
  }

 private:
  template <class T>
  friend class LocalValue;
  friend class GameObject;
  friend class World;
  friend class ComponentLifecycle;
  friend class CollisionGrid;
  // A local value or the parent has changed.
  void LocalChanged();
  // This transform's world values, and those of everything below it, are to be worked out again.
  void MarkStale();
  // The world values as last worked out. A change marks the transform and all below it stale (a
  // stale transform's children are always stale too, so the marking stops at one already stale);
  // a query of a stale one works its values out again from its parent's, by the very same
  // arithmetic, so a cached value has the bits of a computed one, and a query of a fresh one
  // reads them as they are.
  struct WorldCache {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{};
    // The last point given to TransformPoint, and where it went (a collider asks for its centre).
    Vec3 pointIn{};
    Vec3 pointOut{};
    std::uint64_t pointStamp = 0;
  };
  // Brings cache_ up to date; its stamp_ changes whenever it is worked out again.
  const WorldCache& Cached() const;
  // TransformPoint the long way, one level at a time.
  Vec3 Compose(const Vec3& local) const;
  void DetachFromParent();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable WorldCache cache_;
  mutable std::uint64_t stamp_ = 0;  // 0: never worked out
  std::uint64_t localSerial_ = 0;
  mutable bool stale_ = true;
  // The grid that tests this transform's collider as one of a stack of twins, told of a write
  // (once until it has looked).
  PlacementWatcher* twinWatcher_ = nullptr;
  std::uint32_t twinIndex_ = 0;
  bool twinTouched_ = false;
  // The grid that holds a collider of this transform, told of any change of its world placement.
  PlacementWatcher* placementWatcher_ = nullptr;
  std::uint32_t placementIndex_ = 0;
};

template <class T>
LocalValue<T>& LocalValue<T>::operator=(const T& value) {
  // A write of the same value is no change: a unit standing still keeps its stack of twins.
  if (std::memcmp(&value, &value_, sizeof(T)) != 0) {
    value_ = value;
    owner_->LocalChanged();
  }
  return *this;
}

}  // namespace engine
