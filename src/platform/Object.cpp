/*
 * Releases a still registered object's slot on destruction, if a world is current.
 */
#include "platform/Object.h"

#include "platform/World.h"

namespace engine {

Object::~Object() {
  if (id_ != 0)
    if (World* w = World::CurrentOrNull()) w->Unregister(*this);
}

}  // namespace engine
