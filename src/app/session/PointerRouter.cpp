#include "app/session/PointerRouter.h"

#include <exception>

#include "engine/core/Handle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasHit.h"
#include "engine/world/World.h"

namespace desktop {

// The engine's hit test, which the runner's taps use too.
engine::Button* PointerRouter::ButtonAt(const engine::World& world, engine::Vec2 at) {
  return engine::CanvasButtonAt(world.registry(), at);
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
