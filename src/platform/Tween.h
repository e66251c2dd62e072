#pragma once
// Tweens on the game clock. Each tween belongs to its target object and dies with it: it never
// touches a destroyed object. Time scale 0 stops them. The world advances them once a frame, after
// the routines and before LateUpdate.

#include <cstdint>
#include <functional>

#include "platform/Math.h"

namespace engine {

class Transform;

using TweenId = std::uint64_t;

enum class Ease { Linear, OutQuad, InCubic };

namespace Tweens {

// Shakes the target's local rotation: `vibrato` swings over `duration`, each up to `strength`
// degrees per axis, their directions varied by up to `randomness` degrees; with `fadeOut` the
// swings shrink to nothing. It always ends exactly at the rotation it started from.
TweenId ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);

// Stops a tween where it is; its completion callback is not called.
void Kill(TweenId id);
// Tweens running now, for tests and benchmarks.
std::size_t activeCount();

}  // namespace Tweens

}  // namespace engine
