#pragma once
// The base of every manager: a component on a scene object of its own, reached by everyone through
// T::Instance(), which finds it lazily in the scene and keeps it until its object is destroyed.

#include <mutex>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/world/World.h"

namespace Vandrel::Core {

template <class T>
class Singleton : public engine::Component {
 public:
  // The manager of class T, or none. Never creates, never logs; with several in the scene, the
  // first found is kept.
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    T* cached = _instance.Get();
    if (!cached) {
      engine::World* world = engine::World::CurrentOrNull();
      cached = world ? world->FindFirstObjectOfType<T>() : nullptr;
      _instance = cached;
    }
    return cached;
  }

  // Set by a front end that is shutting down, so late callers stop finding managers.
  static void SetApplicationIsQuitting(bool quitting) { applicationIsQuitting = quitting; }

 private:
  static inline std::mutex _lock;
  static inline engine::Handle<T> _instance;
  static inline bool applicationIsQuitting = false;
};

}  // namespace Vandrel::Core
