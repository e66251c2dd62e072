#include "engine/scene/ComponentLifecycle.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/scene/Transform.h"

namespace engine {

ComponentLifecycle::ComponentLifecycle(ObjectRegistry& registry, SceneHost& scene, ErrorReport report)
    : registry_(registry), scene_(scene), report_(std::move(report)) {}

template <class F>
void ComponentLifecycle::Guarded(const char* callback, Component& c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    report_(callback, c, e);
  }
}

void ComponentLifecycle::Attached(Component& c) {
  if (c.gameObject_->isTemplate_) return;
  for (FrameCallback which : {kFixedUpdateCallback, kUpdateCallback, kLateUpdateCallback})
    if (c.frameCallbacks_ & which) frameComponents_[ListOf(which)].push_back(&c);
  if (batchDepth_ > 0) {
    batch_.push_back(&c);
  } else if (c.gameObject_->activeInHierarchy_) {
    Awaken(c);
  }
}

void ComponentLifecycle::BeginBatch() {
  ++batchDepth_;
}

void ComponentLifecycle::EndBatch() {
  if (batchDepth_ == 0) throw std::logic_error("EndBatch without BeginBatch");
  if (--batchDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(batch_);
  for (Component* c : batch)
    if (c->alive() && c->gameObject_->activeInHierarchy_) Awaken(*c);
}

void ComponentLifecycle::Awaken(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  Guarded("Awake", c, [&c] { c.Awake(); });
  if (!c.alive()) return;
  pendingStart_.push_back(&c);
  if (c.enabled_ && c.gameObject_->activeInHierarchy_) Enable(c);
}

void ComponentLifecycle::Enable(Component& c) {
  if (c.enableDelivered_) return;
  c.enableDelivered_ = true;
  Guarded("OnEnable", c, [&c] { c.OnEnable(); });
}

void ComponentLifecycle::Disable(Component& c) {
  if (!c.enableDelivered_) return;
  c.enableDelivered_ = false;
  Guarded("OnDisable", c, [&c] { c.OnDisable(); });
}

void ComponentLifecycle::ActivationChanged(GameObject& o, bool nowActive) {
  if (o.isTemplate_) return;
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.alive()) continue;
    if (nowActive) {
      if (!c.awoken_) {
        if (batchDepth_ == 0) Awaken(c);
      } else if (c.enabled_) {
        Enable(c);
      }
    } else {
      Disable(c);
      scene_.StopRoutinesOf(c);
    }
  }
}

void ComponentLifecycle::RunStarts() {
  pendingStartSwap_.clear();
  pendingStartSwap_.swap(pendingStart_);
  for (Component* c : pendingStartSwap_) {
    if (!c->alive() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);  // waits until it is enabled
      continue;
    }
    c->started_ = true;
    Guarded("Start", *c, [c] { c->Start(); });
  }
  pendingStartSwap_.clear();
}

int ComponentLifecycle::ListOf(FrameCallback which) {
  return which == kFixedUpdateCallback ? 0 : which == kUpdateCallback ? 1 : 2;
}

void ComponentLifecycle::RunFrameCallbacks(const char* name, FrameCallback which,
                                           void (Component::*callback)()) {
  // Components made during the phase join from the next phase on.
  std::vector<Component*>& list = frameComponents_[ListOf(which)];
  const std::size_t n = list.size();
  // A crowd's components and objects lie all over the heap: each component is asked for a few
  // turns ahead, and its object (read from it by then) half as many, so that their memory is on
  // the way while the ones before them run.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(list[i + kAhead]);
    if (i + kAhead / 2 < n) __builtin_prefetch(list[i + kAhead / 2]->gameObject_);
    Component* c = list[i];
    if (!c->alive() || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    Guarded(name, *c, [c, callback] { (c->*callback)(); });
  }
}

void ComponentLifecycle::DestroyComponent(Component& c) {
  // An OnDestroy may ask again for the destruction that is running it.
  if (!c.alive() || c.destroying_ || c.gameObject_->destroying_) return;
  c.destroying_ = true;
  if (c.gameObject_->activeInHierarchy_ && !c.gameObject_->isTemplate_) Disable(c);
  scene_.StopRoutinesOf(c);
  if (c.awoken_) Guarded("OnDestroy", c, [&c] { c.OnDestroy(); });
  if (!c.alive()) return;
  registry_.Unregister(c);
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    registry_.Retire(std::move(*it));
    list.erase(it);
  }
  compact_ = true;
}

void ComponentLifecycle::DestroyObject(GameObject& o) {
  // An OnDestroy may ask again for the destruction that is running it, or for an ancestor's.
  if (!o.alive() || o.destroying_) return;
  o.destroying_ = true;
  const bool wasActive = o.activeInHierarchy_ && !o.isTemplate_;
  for (auto& c : o.components_) {
    if (!c->alive()) continue;
    if (wasActive) Disable(*c);
    scene_.StopRoutinesOf(*c);
  }
  for (auto& c : o.components_) {
    // A component whose own destruction led here has had its OnDestroy.
    if (!c->alive() || !c->awoken_ || c->destroying_) continue;
    Guarded("OnDestroy", *c, [&c] { c->OnDestroy(); });
  }
  if (!o.alive()) return;
  // Children go with their parent; copy, since each one detaches itself.
  std::vector<Transform*> children = o.transform.children_;
  for (Transform* child : children) DestroyObject(child->gameObject());
  o.transform.DetachFromParent();
  for (auto& c : o.components_) registry_.Unregister(*c);
  registry_.Unregister(o);
  registry_.Retire(o);
  compact_ = true;
}

void ComponentLifecycle::Compact() {
  if (!compact_) return;
  for (auto& list : frameComponents_) std::erase_if(list, [](Component* c) { return !c->alive(); });
  std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
  // A batch may stay open across frames; its destroyed members are freed after the frame.
  std::erase_if(batch_, [](Component* c) { return !c->alive(); });
  compact_ = false;
}

}  // namespace engine
