#pragma once
// How an animator's values move its model: a bob while "move" is on, a punch each time the
// "attack" trigger fires, a fall once "die" is set, a wave of a flag at "gameOver", and the tap of
// the tutorial finger while "isTapTap" is on. The motion is an extra local placement on top of the
// object's own, so it carries the object's children along.

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace engine {
class Animator;
}

namespace render {

// Offsets are in the object's own units: world units in the scene, the element's height on the canvas.
struct Pose {
  engine::Vec3 offset{};
  engine::Quat rotation{};
  float scale = 1;
  bool still() const { return offset == engine::Vec3{} && rotation == engine::Quat{} && scale == 1; }
};

class Motion {
 public:
  Motion() { states_.reserve(256); }

  // The clocks of this frame: the game clock for the scene, the unscaled one for the canvas.
  void BeginFrame(double gameTime, double unscaledTime);
  // Forgets the animators that were not drawn this frame.
  void EndFrame();

  Pose PoseOf(const engine::Animator& animator);

  // How long each one-off motion takes, in seconds of game time.
  static constexpr double kPunchSeconds = 0.3;
  static constexpr double kFallSeconds = 0.4;

 private:
  struct State {
    std::uint32_t id = 0, generation = 0;
    std::int32_t attackCount = 0;
    double attackTime = -1;
    double dieTime = -1;
    std::uint64_t seenFrame = 0;
  };
  State& StateOf(const engine::Animator& animator);

  std::vector<State> states_;
  double time_ = 0, unscaledTime_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace render
