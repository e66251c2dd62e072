#pragma once
// Who is who in a world: every object, component and asset a handle can name gets an id (a slot,
// reused once freed) and a generation (never reused in the process), so a handle to something
// destroyed, or to something of an earlier world, reads none. The registry also owns the world's
// scene objects and templates in creation order, the order every search and phase follows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class ObjectRegistry {
 public:
  ObjectRegistry();
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // Gives `o` a free slot and a generation no object of this process had before.
  void Register(Object& o);
  // Frees `o`'s slot; handles to it read none from now on.
  void Unregister(Object& o);
  Object* Resolve(std::uint32_t id, std::uint32_t generation) const {
    if (id == 0 || id > slots_.size()) return nullptr;
    const Slot& s = slots_[id - 1];
    return s.generation == generation ? s.target : nullptr;
  }

  // Takes ownership of a new object, last in creation order.
  GameObject& Adopt(std::unique_ptr<GameObject> object);
  // Takes a destroyed object or component out of the world. Its memory stays until FreeRetired,
  // since the callback that destroyed it may still be running on it.
  void Retire(GameObject& object);
  void Retire(std::unique_ptr<Component> component);
  // Closes the gaps retired objects left in the creation order; between frames.
  void Compact();
  void FreeRetired();
  // Frees every object at once, when the world ends.
  void Clear();

  // Creation order; an entry reads null from the object's retirement until the next Compact.
  // Callers that may create objects while walking it index it rather than iterate.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  struct Slot {
    Object* target = nullptr;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> retiredObjects_;
  std::vector<std::unique_ptr<Component>> retiredComponents_;
  bool compact_ = false;
};

}  // namespace engine
