#pragma once
// Tweens on the game clock. Each tween belongs to its target object and dies with it: it never
// touches a destroyed object, and its completion callback is then never called. Time scale 0 stops
// them. The world advances them once a frame, after the routines and before LateUpdate; a tween made
// during a frame starts from where its target is at that point and moves from the next frame on.
//
//   TweenId id = Tweens::MoveTo(piece.transform(), slot, 0.3f, Ease::InCubic);
//   Tweens::SetDelay(id, 0.1f);
//   Tweens::OnComplete(id, [this] { Land(); });

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

class Transform;
class Image;
class RectTransform;
class MeshRenderer;

using TweenId = std::uint64_t;

enum class Ease { Linear, OutQuad, InCubic };

// The eased progress for a linear progress t in [0, 1].
float Evaluate(Ease ease, float t);

namespace Tweens {

// Shakes the target's local rotation: `vibrato` swings over `duration`, each up to `strength`
// degrees per axis, each swing heading back the way the last one came, turned aside by up to
// `randomness` degrees; with `fadeOut` the swings shrink to nothing. It always ends exactly at the
// rotation it started from. A shake that begins on a target already shaking first puts the
// target back where the earlier shake started, and that one completes at its next advance, so
// repeated shakes never leave the target tilted.
// The swing directions come from the world's own random stream: the same seed, the same shakes.
TweenId ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// Moves the target's world position (MoveTo) or local position (MoveLocalTo) to `end`.
TweenId MoveTo(Transform& target, Vec3 end, float duration, Ease ease = Ease::OutQuad);
TweenId MoveLocalTo(Transform& target, Vec3 end, float duration, Ease ease = Ease::OutQuad);

// Moves a UI element's anchored position (screen pixels from its anchor) to `end`.
TweenId MoveAnchoredTo(RectTransform& target, Vec2 end, float duration, Ease ease = Ease::OutQuad);

// Fades the alpha of an image's colour, or of one material of a renderer (skipped while the
// renderer has no such material).
TweenId FadeImage(Image& target, float endAlpha, float duration, Ease ease = Ease::OutQuad);
TweenId FadeMaterial(MeshRenderer& target, std::size_t material, float endAlpha, float duration,
                     Ease ease = Ease::OutQuad);

// Settings of a tween that has not begun yet (calls for a begun or finished tween do nothing,
// except OnComplete, which applies to any running tween).
// Waits `seconds` of game time before taking the start values and moving.
void SetDelay(TweenId id, float seconds);
// Runs once, after the tween has set its end value; never for a killed tween or a dead target.
void OnComplete(TweenId id, std::function<void()> callback);
// Plays forth and back for ever (the way back is the way forth played backwards); it never
// completes. A shake or a tween of no duration ignores it.
void SetLoopYoyo(TweenId id);

// Stops a tween where it is; its completion callback is not called.
void Kill(TweenId id);
bool IsRunning(TweenId id);
// Tweens running now, for tests and benchmarks.
std::size_t activeCount();

}  // namespace Tweens

}  // namespace engine
