/*
 * Passes enable changes and routine calls on to the installed SceneHost, keeping only the enabled
 * flag here.
 */
#include "engine/scene/Component.h"

#include "engine/core/Installed.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneHost.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored even when nothing is sent now: Awaken or ActivationChanged reads it later
  // to decide on OnEnable.
  if (!gameObject_ || gameObject_->isTemplate() || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (enabled)
    Installed<SceneHost>::Ref().Enable(*this);
  else
    Installed<SceneHost>::Ref().Disable(*this);
}

bool Component::isActiveAndEnabled() const {
  // A fresh copy has no object yet, so it answers false.
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->isTemplate();
}

RoutineId Component::StartRoutine(Routine routine) {
  return Installed<SceneHost>::Ref().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  Installed<SceneHost>::Ref().StopRoutine(id);
}

void Component::StopAllRoutines() {
  Installed<SceneHost>::Ref().StopRoutinesOf(*this);
}

}  // namespace engine
