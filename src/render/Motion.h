#pragma once
// How an animator's values move its model: a waddling walk while "move" is on, a lunge and a flash
// each time the "attack" trigger fires, a fall and a fade once "die" is set, a wave of a flag at
// "gameOver", and the tap of the tutorial finger while "isTapTap" is on. By the controller's
// content name, some looks also react to being seen: a "creature" or an "egg" pops up when it
// first shows, an egg squashes when it lands after a drop, and a "burst" ring flies apart and
// fades. The motion is an extra local placement on top of the object's own, so it carries the
// object's children along; alpha and flash tint them too.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Animator;
}

namespace render {

// Offsets are in the object's own units: world units in the scene, the element's height on the canvas.
struct Pose {
  engine::Vec3 offset{};
  engine::Quat rotation{};
  float scale = 1;
  engine::Vec3 stretch{1, 1, 1};  // a squash on top of the scale, per axis
  float alpha = 1;                // what the model's materials' alpha is multiplied by
  float flash = 0;                // how far its colours go towards white
  bool still() const {
    return offset == engine::Vec3{} && rotation == engine::Quat{} && scale == 1 &&
           stretch == engine::Vec3{1, 1, 1} && alpha == 1 && flash == 0;
  }
  bool placed() const {
    return offset == engine::Vec3{} && rotation == engine::Quat{} && scale == 1 &&
           stretch == engine::Vec3{1, 1, 1};
  }
};

class Motion {
 public:
  Motion() { states_.reserve(1024); }

  // The clocks of this frame: the game clock for the scene, the unscaled one for the canvas.
  void BeginFrame(double gameTime, double unscaledTime);
  // Forgets the animators that were not drawn this frame.
  void EndFrame();

  // `height`: where the model stands this frame, in the world (an egg's landing is a drop of it).
  Pose PoseOf(const engine::Animator& animator, float height = 0);

  // How long each one-off motion takes, in seconds of game time.
  static constexpr double kPunchSeconds = 0.3;
  static constexpr double kFallSeconds = 0.4;
  static constexpr double kFadeAfter = 0.6;  // a fallen unit lies still this long, then fades
  static constexpr double kFadeSeconds = 0.8;
  static constexpr double kPopSeconds = 0.3;
  static constexpr double kSquashSeconds = 0.35;
  static constexpr double kBurstSeconds = 0.5;
  // A model that drops this far in one frame has landed.
  static constexpr float kLandingDrop = 0.2f;

 private:
  struct State {
    std::uint32_t id = 0, generation = 0;
    std::int32_t attackCount = 0;
    double attackTime = -1;
    double dieTime = -1;
    double seenTime = 0;
    double landTime = -1;
    float height = 0;
    std::uint64_t seenFrame = 0;
  };
  State& StateOf(const engine::Animator& animator, float height);

  std::vector<State> states_;
  double time_ = 0, unscaledTime_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace render
