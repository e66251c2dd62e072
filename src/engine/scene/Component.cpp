#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || gameObject_->isTemplate() || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (enabled)
    World::Current().Enable(*this);
  else
    World::Current().Disable(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->isTemplate();
}

RoutineId Component::StartRoutine(Routine routine) {
  return World::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  World::Current().StopRoutine(id);
}

void Component::StopAllRoutines() {
  World::Current().StopRoutinesOf(*this);
}

}  // namespace engine
