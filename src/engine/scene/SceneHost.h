#pragma once
// What the scene's objects and components ask of the world that owns them: to create, attach and
// destroy, to hear of activation, to run routines, and to report a failing callback. The world
// implements it and installs itself (see core/Installed.h), so the scene never names the world.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ObjectHome.h"
#include "engine/scene/Routine.h"

namespace engine {

class Component;
class GameObject;

class SceneHost : public ObjectHome {
 public:
  virtual GameObject* CreateObject(std::string name, GameObject* parent) = 0;
  virtual GameObject* CreateTemplate(std::string name, GameObject* parent) = 0;
  virtual void AttachComponent(GameObject& owner, std::unique_ptr<Component> component) = 0;
  virtual void DestroyImmediate(Object* target) = 0;
  virtual void BeginBatch() = 0;
  virtual void EndBatch() = 0;

  virtual void ActivationChanged(GameObject& o, bool nowActive) = 0;
  virtual void Enable(Component& c) = 0;
  virtual void Disable(Component& c) = 0;

  virtual RoutineId StartRoutine(Component& owner, Routine routine) = 0;
  virtual void StopRoutine(RoutineId id) = 0;
  virtual void StopRoutinesOf(Component& owner) = 0;

  // Logs an error thrown out of a callback, routine or listener, saying where; the frame goes on.
  virtual void ReportException(std::string_view where, const std::exception& e) = 0;
  virtual void ReportException(std::string_view callback, const Component& c, const std::exception& e) = 0;

 protected:
  ~SceneHost() = default;
};

}  // namespace engine
