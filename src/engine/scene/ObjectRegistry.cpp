/*
 * Hands out the slots that handles resolve through, and holds the world's objects until their
 * memory may go. Removal takes separate steps: Retire parks an object and leaves a null entry,
 * Compact closes such gaps, and FreeRetired frees what was parked.
 */
#include "engine/scene/ObjectRegistry.h"

#include <algorithm>

namespace engine {

namespace {
// Process-wide, so that a handle kept from an earlier world can never name an object of a later one.
std::uint32_t g_nextGeneration = 1;
}  // namespace

ObjectRegistry::ObjectRegistry() {
  slots_.reserve(1024);
}

ObjectRegistry::~ObjectRegistry() = default;

void ObjectRegistry::Register(Object& o) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  const std::uint32_t generation = g_nextGeneration++;
  slots_[index] = {&o, generation};
  // Ids start at 1, since 0 stands for unregistered: slot 0 gives id 1.
  o.id_ = index + 1;
  o.generation_ = generation;
}

void ObjectRegistry::Unregister(Object& o) {
  if (o.id_ == 0) return;
  const std::uint32_t index = o.id_ - 1;
  // Only the slot's present holder may release it, so an index cannot enter freeSlots_ twice.
  if (index < slots_.size() && slots_[index].target == &o) {
    slots_[index] = {};
    freeSlots_.push_back(index);
  }
  o.id_ = 0;
}

GameObject& ObjectRegistry::Adopt(std::unique_ptr<GameObject> object) {
  GameObject& o = *object;
  o.worldIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  return o;
}

void ObjectRegistry::Retire(GameObject& object) {
  if (object.worldIndex_ < objects_.size() && objects_[object.worldIndex_].get() == &object)
    retiredObjects_.push_back(std::move(objects_[object.worldIndex_]));
  compact_ = true;
}

void ObjectRegistry::Retire(std::unique_ptr<Component> component) {
  retiredComponents_.push_back(std::move(component));
}

void ObjectRegistry::Compact() {
  if (!compact_) return;
  std::erase_if(objects_, [](const auto& o) { return !o; });
  // Retire finds an object by this index, so it must follow the shift: in A, null, C the last goes
  // from 2 to 1.
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
  compact_ = false;
}

void ObjectRegistry::FreeRetired() {
  retiredComponents_.clear();
  // Freeing an object frees its components; their slots are already released.
  retiredObjects_.clear();
}

void ObjectRegistry::Clear() {
  FreeRetired();
  objects_.clear();
}

}  // namespace engine
