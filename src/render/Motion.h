#pragma once
// How an animator's values move its model. Which motions a model has, and which of its animator's
// parameters start them, is its controller's style (content: Motions.json): a waddling walk while
// a bool is on, a lunge and a flash each time a trigger fires, a fall and a fade once a bool or
// trigger is set, a wave while a bool is on, and the tap of a finger while one is on. Some looks
// also react to being seen: one pops up when it first shows, one squashes when it lands after a
// drop, and a burst ring flies apart and fades. The motion is an extra local placement on top of
// the object's own, so it carries the object's children along; alpha and flash tint them too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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

// The motions of one controller's models; a parameter's name empty: that motion is not had.
struct MotionStyle {
  bool burst = false;            // flies apart and fades once, when first shown; nothing else
  bool popOnShow = false;        // pops up when it first shows (not what is there from the start)
  bool squashOnLanding = false;  // flattens and springs back when it lands after a drop
  std::string fallOn;            // a bool or trigger: falls over backwards and fades where it lies
  std::string lungeOn;           // a trigger: a lunge forward and a flash, each time it fires
  std::string walkWhile;         // a bool: a waddling walk
  std::string waveWhile;         // a bool: a wave to and fro
  std::string tapWhile;          // a bool: presses down and lifts, on the unscaled clock
};

// The styles by controller name, as content gives them; a controller without one stands still.
class MotionStyles {
 public:
  // `{"controllers": {"NAME": {"popOnShow": true, "walkWhile": "move", ...}}}`; a missing file
  // gives no styles. Throws std::runtime_error naming the file for one that does not parse or
  // holds an unknown field.
  static MotionStyles Read(const std::filesystem::path& file);
  void Set(std::string controller, MotionStyle style) { styles_[std::move(controller)] = std::move(style); }
  const MotionStyle& Of(std::string_view controller) const {
    auto it = styles_.find(controller);
    return it == styles_.end() ? still_ : it->second;
  }

 private:
  std::map<std::string, MotionStyle, std::less<>> styles_;
  MotionStyle still_;
};

class Motion {
 public:
  Motion() { states_.reserve(1024); }

  // The clocks of this frame: the game clock for the scene, the unscaled one for the canvas.
  void BeginFrame(double gameTime, double unscaledTime);
  // Forgets the animators that were not drawn this frame.
  void EndFrame();

  // `height`: where the model stands this frame, in the world (a landing is a drop of it).
  Pose PoseOf(const engine::Animator& animator, const MotionStyle& style, float height = 0);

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
  State& StateOf(const engine::Animator& animator, const MotionStyle& style, float height);

  std::vector<State> states_;
  double time_ = 0, unscaledTime_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace render
