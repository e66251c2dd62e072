#pragma once
// A component belongs to one scene object and lives as long as it. The world calls its callbacks
// in a fixed frame order; within a phase, components run in creation order.

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;

// The frame callbacks a class has of its own: a frame walks only the components that have the
// callback, rather than calling every component's empty one three times a frame.
enum FrameCallback : std::uint8_t {
  kFixedUpdateCallback = 1,
  kUpdateCallback = 2,
  kLateUpdateCallback = 4,
  kEveryFrameCallback = 7,
};

class Component : public Object {
 public:
  Component() = default;
  // A copy belongs to no object yet and has run none of its callbacks.
  Component(const Component& other)
      : Object(other), enabled_(other.enabled_), frameCallbacks_(other.frameCallbacks_) {}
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

  // The frame callbacks class T declares or inherits from a class between it and Component.
  template <class T>
  static constexpr std::uint8_t FrameCallbacksOf() {
    using Plain = void (Component::*)();
    return static_cast<std::uint8_t>(
        (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : kFixedUpdateCallback) |
        (std::is_same_v<decltype(&T::Update), Plain> ? 0 : kUpdateCallback) |
        (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : kLateUpdateCallback));
  }
  // Made by the creator that knows the class; one made otherwise gets every callback.
  void SetFrameCallbacks(std::uint8_t callbacks) { frameCallbacks_ = callbacks; }
  std::uint8_t frameCallbacks() const { return frameCallbacks_; }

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
  std::uint8_t frameCallbacks_ = kEveryFrameCallback;
  std::uint32_t runningRoutines_ = 0;
};

}  // namespace engine
