#pragma once
// The base of every manager: a component on a scene object of its own, reached by everyone through
// T::Instance(), which finds it lazily in the scene and keeps it until its object is destroyed.

#include <cstdint>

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
    if (T* cached = _instance.Get()) return cached;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    // Many callers ask every frame while their manager is absent: the scene is searched again only
    // once something joined or turned on since the last search found nothing.
    if (_missAt == world->sceneVersion()) return nullptr;
    T* found = world->FindFirstObjectOfType<T>();
    _instance = found;
    _missAt = found ? 0 : world->sceneVersion();
    return found;
  }

  // Set by a front end that is shutting down, so late callers stop finding managers.
  static void SetApplicationIsQuitting(bool quitting) { applicationIsQuitting = quitting; }

 private:
  static inline std::uint64_t _missAt = 0;  // the scene version of the last search that found none
  static inline engine::Handle<T> _instance;
  static inline bool applicationIsQuitting = false;
};

}  // namespace Vandrel::Core
