#include "app/session/PointerRouter.h"

#include <exception>

#include "engine/core/Handle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

namespace desktop {

namespace {

// Walks one canvas in drawing order; what is met later lies on top.
void FindIn(const engine::GameObject& o, engine::Vec2 at, engine::Button*& top) {
  if (!o.activeInHierarchy()) return;
  if (auto* button = o.GetComponent<engine::Button>(); button && button->enabled())
    if (auto* rect = o.GetComponent<engine::RectTransform>()) {
      const engine::ScreenRect r = rect->ScreenRectangle();
      if (at.x >= r.x && at.x <= r.x + r.width && at.y >= r.y && at.y <= r.y + r.height) top = button;
    }
  for (const engine::Transform* child : o.transform.children()) FindIn(child->gameObject(), at, top);
}

}  // namespace

engine::Button* PointerRouter::ButtonAt(const engine::World& world, engine::Vec2 at) {
  // Canvases draw by sorting order, then scene order; a later one covers an earlier one.
  engine::Button* top = nullptr;
  int topOrder = 0;
  world.ForEachObject([&](const engine::GameObject& o) {
    const auto* canvas = o.GetComponent<engine::Canvas>();
    if (!canvas || !canvas->enabled() || !o.activeInHierarchy()) return;
    // A canvas inside another canvas draws as part of it.
    for (const engine::Transform* p = o.transform.parent(); p; p = p->parent())
      if (auto* outer = p->gameObject().GetComponent<engine::Canvas>(); outer && outer->enabled()) return;
    engine::Button* here = nullptr;
    FindIn(o, at, here);
    if (here && (!top || canvas->sortingOrder >= topOrder)) {
      top = here;
      topOrder = canvas->sortingOrder;
    }
  });
  return top;
}

void PointerRouter::Press(engine::World& world, engine::Vec2 at) {
  position_ = at;
  down_ = true;
  captured_ = false;
  pressUnseen_ = true;
  releaseDeferred_ = false;
  buttonId_ = buttonGeneration_ = 0;
  if (engine::Button* button = ButtonAt(world, at)) {
    captured_ = true;
    buttonId_ = button->id();
    buttonGeneration_ = button->generation();
    // The click runs the game's listeners; an error there is the game's to report, not a crash.
    try {
      button->Click();
    } catch (const std::exception& e) {
      world.ReportException("a button's click", e);
    }
  }
}

void PointerRouter::Release(engine::Vec2 at) {
  position_ = at;
  // The world samples the pointer once a frame: a press and release both between two frames
  // would never be seen, so the release waits for the next frame.
  if (pressUnseen_) {
    releaseDeferred_ = true;
    return;
  }
  down_ = false;
  captured_ = false;
}

void PointerRouter::Report(engine::World& world) {
  if (releaseDeferred_ && !pressUnseen_) {
    releaseDeferred_ = false;
    down_ = false;
    captured_ = false;
  }
  world.SetPointer(position_, down_ && !captured_);
  pressUnseen_ = false;
}

const engine::Button* PointerRouter::heldButton() const {
  if (!captured_ || !down_) return nullptr;
  return static_cast<engine::Button*>(engine::ResolveHandle(buttonId_, buttonGeneration_));
}

}  // namespace desktop
