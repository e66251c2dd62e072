/*
 * Passes new components and activation changes to the installed SceneHost, and carries each change
 * of effective activation down through the children.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Installed.h"
#include "engine/scene/SceneHost.h"

namespace engine {

GameObject::GameObject(std::string objectName) {
  name = std::move(objectName);
}

GameObject::~GameObject() {
  // Components first: their handles must read none before the object's does.
  components_.clear();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  // Taken before the move, which leaves `component` null.
  Component* raw = component.get();
  Installed<SceneHost>::Ref().AttachComponent(*this, std::move(component));
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* parent = transform.parent();
  RefreshActive(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Children depend on this result alone, so an unchanged one ends the walk: SetActive(true) under
  // an inactive parent sets activeSelf_ but reports nothing.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (alive() && !isTemplate_) Installed<SceneHost>::Ref().ActivationChanged(*this, now);
  // Index loop: callbacks may re-parent children.
  for (std::size_t i = 0; i < transform.children_.size(); ++i)
    transform.children_[i]->gameObject().RefreshActive(activeInHierarchy_);
}

}  // namespace engine
