#pragma once
// Copies of objects, in the names the game code uses.
//
// A copy takes the original's whole hierarchy: names, tags, layers, active flags, local transforms,
// children in order and every component (each class must be registered with TypeRegistry, whose
// clone makes the copy). References that point inside the copied hierarchy, to an object or a
// component, in lists, records and event targets alike, are remapped to the copies; references to
// anything outside (templates, assets, other scene objects) are kept. Only references a class lists
// in its Fields are remapped: the remapping walks them. The copy is never a template, even when the
// original is. Creation callbacks run inside the call, once the whole copy exists and is remapped,
// in creation order (root first, then its children depth first); inside an open
// World::BeginBatch they wait for the batch to close instead.

#include <concepts>

#include "engine/world/World.h"

namespace engine {

// A root object with the original's local values.
inline GameObject* Instantiate(const GameObject& original) {
  return World::Current().Instantiate(original);
}
// Under `parent`, keeping the original's local values.
inline GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return World::Current().Instantiate(original, parent);
}
// At a world position and rotation.
inline GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation) {
  return World::Current().Instantiate(original, position, rotation);
}
// Under `parent`, then placed at a world position and rotation.
inline GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return World::Current().Instantiate(original, position, rotation, parent);
}

// The same for a component: its object is copied and the copy's matching component returned.
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original) {
  return static_cast<T*>(World::Current().Instantiate(static_cast<const Component&>(original)));
}
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, Transform* parent) {
  return static_cast<T*>(World::Current().Instantiate(static_cast<const Component&>(original), parent));
}
template <class T>
requires std::derived_from<T, Component> T* Instantiate(const T& original, Vec3 position, Quat rotation,
                                                        Transform* parent = nullptr) {
  return static_cast<T*>(
      World::Current().Instantiate(static_cast<const Component&>(original), position, rotation, parent));
}

}  // namespace engine
