/*
 * Destruction takes an object out of the current world.
 */
#include "engine/Object.h"

#include "engine/World.h"

namespace engine {

// Does nothing for id 0 or without a current world.
Object::~Object() {
  if (id_ != 0)
    if (World* w = World::CurrentOrNull()) w->Unregister(*this);
}

}  // namespace engine
