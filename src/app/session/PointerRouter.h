#pragma once
// The single pointer of the window (mouse or the first finger), shared between the canvas's buttons
// and the 3D scene. A press that lands on a button's rectangle belongs to the canvas: the topmost
// button (the last drawn) is clicked at once, and the world sees the pointer up until that press
// is released, so the board under a button is never tapped through it. Any other press goes to the
// world as it is, drags and release included. A click quicker than a frame still reaches the
// world as a press in one frame and a release in the next.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class World;
class Button;
}  // namespace engine

namespace desktop {

class PointerRouter {
 public:
  // Positions are world screen pixels (origin bottom left, y up).
  void Press(engine::World& world, engine::Vec2 at);
  void Move(engine::Vec2 at) { position_ = at; }
  void Release(engine::Vec2 at);

  // What the world is told this frame; called once a frame, before it runs.
  void Report(engine::World& world);
  // The button held by the pointer now, if it is still there; for its pressed look.
  const engine::Button* heldButton() const;
  engine::Vec2 position() const { return position_; }
  bool held() const { return down_; }
  bool capturedByCanvas() const { return captured_; }

  // The topmost active button whose rectangle holds the point, in drawing order over every canvas.
  static engine::Button* ButtonAt(const engine::World& world, engine::Vec2 at);

 private:
  engine::Vec2 position_{};
  bool down_ = false;
  bool captured_ = false;
  bool pressUnseen_ = false;      // pressed since the last report
  bool releaseDeferred_ = false;  // released before the world saw the press: release next frame
  std::uint32_t buttonId_ = 0, buttonGeneration_ = 0;
};

}  // namespace desktop
