#pragma once
// A component belongs to one scene object and lives as long as it. The world calls its callbacks
// in a fixed frame order; within a phase, components run in creation order.

#include <cstdint>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object yet and has run none of its callbacks.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not a template.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // The fields the content may set, by name; see Fields.h.
  virtual void Fields(FieldVisitor&) {}

  // Runs the routine's first step at once; it then resumes on the game clock until it ends or
  // this component's object is destroyed or deactivated.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  friend class ComponentLifecycle;
  friend class PointerInput;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable sent and no OnDisable since
  bool destroying_ = false;       // its destruction is under way; asking again does nothing
  std::uint32_t runningRoutines_ = 0;
};

}  // namespace engine
