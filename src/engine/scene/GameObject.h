#pragma once
// A scene object: name, tag, layer, activation, transform and an ordered list of components.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  explicit GameObject(std::string objectName = "GameObject");
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;
  Transform transform{*this};

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // Templates come from content, are copied by Instantiate and never take part in a frame.
  bool isTemplate() const { return isTemplate_; }

  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    owned->SetFrameCallbacks(Component::FrameCallbacksOf<T>());
    T* raw = owned.get();
    AddComponent(std::move(owned));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  // The first live component of class T. The last few answers are kept, so that the lookups a
  // unit makes every frame cost no cast; see Lookup.
  template <class T>
  T* GetComponent() const {
    const void* key = &kLookupKey<T>;
    for (const Lookup& l : lookups_)
      if (l.key == key && Fresh(l)) return static_cast<T*>(l.found);
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (components_[i]->alive())
        if (auto* t = dynamic_cast<T*>(components_[i].get())) {
          Remember({key, components_[i].get(), t, i, componentsAdded_, components_[i]->id(),
                    components_[i]->generation()});
          return t;
        }
    Remember({key, nullptr, nullptr, 0, componentsAdded_, 0, 0});
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class ObjectRegistry;
  friend class ComponentLifecycle;
  friend class Transform;
  // A GetComponent answer. Components are only ever added at the end of the list and never come
  // back to life, so an answer stays right while the component found is alive and at its place,
  // and an answer of none while nothing has been added since.
  struct Lookup {
    const void* key = nullptr;  // the class asked for
    Component* component = nullptr;
    void* found = nullptr;  // the component as that class
    std::size_t index = 0;
    std::uint64_t added = 0;  // componentsAdded_ when answered
    // The identity of the component found: another one made later at the same address is not it.
    std::uint32_t id = 0;
    std::uint32_t generation = 0;
  };
  template <class T>
  static inline const char kLookupKey = 0;
  bool Fresh(const Lookup& l) const {
    if (!l.component) return l.added == componentsAdded_;
    return l.index < components_.size() && components_[l.index].get() == l.component &&
           l.component->id() == l.id && l.component->generation() == l.generation;
  }
  void Remember(const Lookup& l) const {
    for (Lookup& old : lookups_)
      if (old.key == l.key) {
        old = l;
        return;
      }
    lookups_[nextLookup_] = l;
    nextLookup_ = (nextLookup_ + 1) % lookups_.size();
  }
  void RefreshActive(bool parentActive);
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t componentsAdded_ = 0;
  mutable std::array<Lookup, 4> lookups_{};
  mutable std::size_t nextLookup_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool destroying_ = false;     // its destruction is under way; asking again does nothing
  std::size_t worldIndex_ = 0;  // position in the registry's creation order
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform.children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (c->alive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* child : transform.children())
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

inline Transform& Component::transform() const {
  return gameObject_->transform;
}

}  // namespace engine
