#pragma once
// The callbacks a component gets over its life, and when: Awake once its object is active (or, if
// made inside a batch, once the batch closes), OnEnable and OnDisable as it and its object turn on
// and off, Start before its first frame, the frame callbacks while it is enabled on an active
// object, and OnDestroy. Components are walked in creation order, so every run is deterministic.

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRegistry.h"
#include "engine/scene/SceneHost.h"

namespace engine {

class ComponentLifecycle {
 public:
  // Told of an error thrown out of a callback; the caller goes on with the next component.
  using ErrorReport = std::function<void(const char* callback, const Component& c, const std::exception& e)>;

  // `scene` stops the routines of a component that goes.
  ComponentLifecycle(ObjectRegistry& registry, SceneHost& scene, ErrorReport report);

  // A component just attached to its object.
  void Attached(Component& c);
  void BeginBatch();
  void EndBatch();

  void Enable(Component& c);
  void Disable(Component& c);
  void ActivationChanged(GameObject& o, bool nowActive);

  bool hasPendingStarts() const { return !pendingStart_.empty(); }
  // Start of every component waiting for it and now enabled on an active object.
  void RunStarts();
  // One frame callback on every started component that is enabled on an active object.
  // `which` is the callback's FrameCallback bit: only components that have it are walked.
  void RunFrameCallbacks(const char* name, FrameCallback which, void (Component::*callback)());

  // Disables, stops the routines of, and sends OnDestroy to the object's components, then takes
  // it and its children out of the registry; their memory is freed after the frame.
  void DestroyObject(GameObject& o);
  void DestroyComponent(Component& c);
  // Drops destroyed components from the lists; between frames.
  void Compact();

 private:
  void Awaken(Component& c);
  template <class F>
  void Guarded(const char* callback, Component& c, F&& f);

  ObjectRegistry& registry_;
  SceneHost& scene_;
  ErrorReport report_;
  static int ListOf(FrameCallback which);
  // Per frame callback, the components that have it, in creation order; dropped once destroyed.
  std::vector<Component*> frameComponents_[3];
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingStartSwap_;
  std::vector<Component*> batch_;
  int batchDepth_ = 0;
  bool compact_ = false;
};

}  // namespace engine
