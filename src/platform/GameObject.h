/*
 * Owns its components and answers typed lookups over them, for itself or down through the
 * transform hierarchy. Lookups test with dynamic_cast in list order and skip components that are
 * no longer alive, so one can still be in the list without being found. The members of Component
 * that need this class complete are defined at the end.
 */
#pragma once
// A scene object: name, tag, layer, activation, transform and an ordered list of components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  explicit GameObject(std::string objectName = "GameObject");
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;
  // Declared before components_, so it is destroyed after them and outlives their destructors.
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
    // Taken before the move empties owned; the list keeps ownership and the caller gets a plain
    // pointer.
    T* raw = owned.get();
    AddComponent(std::move(owned));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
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
  void RefreshActive(bool parentActive);
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool destroying_ = false;     // its destruction is under way; asking again does nothing
  std::size_t worldIndex_ = 0;  // position in the registry's creation order
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An object inactive in the hierarchy ends the search for its whole branch, itself included.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform.children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

// Appends to out without clearing it, parents before their children, so results of earlier calls
// stay.
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (c->alive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* child : transform.children())
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

// Valid only once the component belongs to an object: gameObject_ starts as null and is not
// checked.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

inline Transform& Component::transform() const {
  return gameObject_->transform;
}

}  // namespace engine
