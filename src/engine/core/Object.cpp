/*
 * Ties object lifetime to the installed ObjectHome: registered objects unregister themselves on
 * destruction, and without a home a handle resolves to null.
 */
#include "engine/core/Object.h"

#include "engine/core/Handle.h"
#include "engine/core/Installed.h"
#include "engine/core/ObjectHome.h"

namespace engine {

Object::~Object() {
  if (id_ != 0)
    if (ObjectHome* home = Installed<ObjectHome>::Get()) home->Unregister(*this);
}

Object* ResolveHandle(std::uint32_t id, std::uint32_t generation) {
  const ObjectHome* home = Installed<ObjectHome>::Get();
  return home ? home->Resolve(id, generation) : nullptr;
}

}  // namespace engine
