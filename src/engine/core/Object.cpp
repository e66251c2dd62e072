#include "engine/core/Object.h"

#include "engine/world/World.h"

namespace engine {

Object::~Object() {
  if (id_ != 0)
    if (World* w = World::CurrentOrNull()) w->Unregister(*this);
}

}  // namespace engine
