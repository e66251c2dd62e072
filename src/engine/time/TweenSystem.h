#pragma once
// The world's tweens (see Tweens.h for what each does). Each tween holds its target by handle and
// is dropped, untouched, as soon as the target is gone. Progress is read off the game clock, so a
// time scale of 0 holds every tween still and a tween made in the middle of a frame starts at 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/RandomStream.h"
#include "engine/time/Tweens.h"

namespace engine {

class GameClock;
class SceneHost;

class TweenSystem {
 public:
  TweenSystem(const GameClock& clock, RandomStream& random, SceneHost& scene);

  TweenId ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                        bool fadeOut);
  TweenId Move(Transform& target, Vec3 end, float duration, Ease ease, bool local);
  TweenId MoveAnchored(RectTransform& target, Vec2 end, float duration, Ease ease);
  TweenId FadeImage(Image& target, float endAlpha, float duration, Ease ease);
  TweenId FadeMaterial(MeshRenderer& target, std::size_t material, float endAlpha, float duration, Ease ease);

  void SetDelay(TweenId id, float seconds);
  void OnComplete(TweenId id, std::function<void()> callback);
  void SetLoopYoyo(TweenId id);
  void Kill(TweenId id);
  bool IsRunning(TweenId id) const;
  std::size_t activeCount() const;

  // Once a frame, in the world's late systems.
  void Advance();

 private:
  enum class Kind : std::uint8_t { Shake, MoveWorld, MoveLocal, MoveAnchored, FadeImage, FadeMaterial };

  struct Shake {
    Quat start{};
    Vec3 strength{};
    int swings = 1;
    float randomness = 0;
    bool fadeOut = true;
    RandomStream random;
    int segment = -1;  // the segment `from` -> `to` spans; -1 before the first
    Vec3 direction{};
    Vec3 from{}, to{};  // Euler offsets in degrees
  };

  struct Tween {
    TweenId id = 0;    // 0 once finished or killed
    TweenId made = 0;  // the id it was made with, kept: the list stays in this order
    Kind kind{};
    Ease ease = Ease::OutQuad;
    bool begun = false;
    bool yoyo = false;
    HandleBase target;
    double created = 0;  // game time
    double delay = 0;
    float duration = 0;
    std::size_t material = 0;
    Vec3 fromVec{}, toVec{};
    float fromAlpha = 0, toAlpha = 0;
    Shake shake;
    std::function<void()> onComplete;
  };

  Tween& Add(Kind kind, const Object& target, float duration, Ease ease);
  Tween* Find(TweenId id);
  const Tween* Find(TweenId id) const;
  void Begin(Tween& t, Object& target);
  void Apply(Tween& t, Object& target, float progress);
  void ApplyShake(Tween& t, Transform& target, float progress);
  Vec3 NextShakeOffset(Shake& s);
  // Counts the begun shakes running on each target, so that a shake that begins looks through
  // the list for an earlier one only when its target has one: a pile of eggs keeps hundreds of
  // shakes running, each on an egg of its own.
  std::uint32_t& ShakesOn(const HandleBase& target);  // of a live target
  void Finished(Tween& t);

  const GameClock* clock_;
  RandomStream* random_;
  SceneHost* scene_;
  std::vector<Tween> tweens_;
  struct Shaking {
    std::uint32_t generation = 0;
    std::uint32_t count = 0;
  };
  std::vector<Shaking> shaking_;  // by the target's id: a slot, reused once freed
  TweenId nextId_ = 1;
};

}  // namespace engine
