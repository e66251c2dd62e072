#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};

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
  Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

 private:
  friend class GameObject;
  friend class World;
  friend class ComponentLifecycle;
  void DetachFromParent();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
