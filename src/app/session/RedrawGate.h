#pragma once
// Whether a frame would draw what the last drawn frame showed, so that the window and the page
// draw only what changed: the menu, the pause panel and an end panel with nothing moving cost a
// game frame and no drawing. The game clock runs on whatever is decided; only the drawing is
// skipped.
//
// The answer is a fingerprint of everything the renderer reads: the objects it walks (activation,
// names, layers, the order of children, local placements), the fields of the components it draws
// from (models, outlines, animators and their values, images, texts, buttons, canvases and their
// scalers, rectangles, cameras), the world's screen, the drawing buffer's size and what the front
// end adds (the button held, the column). A frame is drawn when that changed, and also while a
// motion the renderer plays on a clock could move: a walk or a wave while the game clock runs, a
// tap while the unscaled one does, and any one-off motion (a pop, a lunge, a fall, a landing, a
// burst) until the longest of them is over after the last change that could have started one.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "render/Motion.h"

namespace engine {
class World;
}

namespace desktop {

class RedrawGate {
 public:
  // The longest one-off motion, in seconds of game time: a fallen unit's fall, rest and fade.
  static constexpr double kSettleSeconds =
      std::max({render::Motion::kPunchSeconds, render::Motion::kFallSeconds,
                render::Motion::kFadeAfter + render::Motion::kFadeSeconds, render::Motion::kPopSeconds,
                render::Motion::kSquashSeconds, render::Motion::kBurstSeconds});

  // What the front end adds to the picture (render::FrameInput's fields).
  struct Extras {
    const void* pressedButton = nullptr;  // which one, by address: it is drawn pressed
    int columnX = 0, columnY = 0, columnWidth = 0, columnHeight = 0;
    engine::Color sides{};
  };

  // Whether this frame must be drawn (after the world's frame ran, before the renderer would draw
  // into a `width` x `height` buffer with `input`, a render::FrameInput). Counts it as drawn when
  // it says so.
  template <class FrameInput>
  bool ShouldDraw(const engine::World& world, int width, int height, const FrameInput& input) {
    return Decide(world, width, height,
                  {input.pressedButton, input.columnX, input.columnY, input.columnWidth, input.columnHeight,
                   input.sides});
  }
  bool Decide(const engine::World& world, int width, int height, const Extras& extras);
  // The next frame is drawn whatever it shows: the window was exposed, a picture of it is wanted,
  // the buffer was lost.
  void Invalidate() { forced_ = true; }

  // The bools that keep a controller's model moving on a clock, from the content's motions.
  struct Loops {
    std::string walk, wave, tap;
  };

  // While the scene changes from reading to reading (a crowd marching), a frame that is drawn anyway,
  // its motions not yet over, is decided without reading the scene, but for one in `readOneIn`
  // of them: such a frame counts as changed, so that the motions a change in it may have started
  // are drawn to their end. A busy spell thus ends at most readOneIn frames later than the
  // reading of every frame would end it; 1 reads every frame.
  static constexpr int kReadOneIn = 8;
  explicit RedrawGate(int readOneIn = kReadOneIn) : readOneIn_(std::max(1, readOneIn)) {}

  std::uint64_t drawn() const { return drawn_; }
  std::uint64_t skipped() const { return skipped_; }
  // Frames decided without reading the scene (all of them drawn).
  std::uint64_t unread() const { return unread_; }

 private:
  struct Reading {
    std::uint64_t hash = 0;         // the world as drawn
    std::uint64_t extras = 0;       // the buffer and what the front end adds
    bool loopsOnGameClock = false;  // a walk or a wave is on
    bool loopsOnUnscaled = false;   // a tap is on
  };
  Reading Read(const engine::World& world, int width, int height, const Extras& extras);
  void ReadLoops(const std::string& root);
  static std::uint64_t ReadExtras(int width, int height, const Extras& extras);

  int readOneIn_ = kReadOneIn;
  int unreadInARow_ = 0;
  int changedInARow_ = 0;  // the last readings in a row that differed from the frame before
  bool valid_ = false, forced_ = false;
  std::uint64_t lastHash_ = 0, lastExtras_ = 0;
  double lastChange_ = 0;  // game time of the last changed reading
  double drawnTime_ = 0, drawnUnscaled_ = 0;
  std::uint64_t drawn_ = 0, skipped_ = 0, unread_ = 0;
  std::map<std::string, Loops, std::less<>> loops_;
  std::string stylesRoot_;
  bool stylesRead_ = false;
};

}  // namespace desktop
