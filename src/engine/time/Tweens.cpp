/*
 * Evaluates the easing curves and forwards the other calls of the Tweens namespace to the
 * installed TweenSystem, which holds the tweens. No state is kept here: a returned id has meaning
 * only to the system that made it, and later calls such as SetDelay or Kill look it up there.
 */
#include "engine/time/Tweens.h"

#include <utility>

#include "engine/core/Installed.h"
#include "engine/time/TweenSystem.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InCubic:
      return t * t * t;
  }
  // Reached only by a value that is none of the enumerators; it is eased linearly.
  return t;
}

namespace Tweens {
TweenId ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Installed<TweenSystem>::Ref().ShakeRotation(target, duration, strength, vibrato, randomness,
                                                     fadeOut);
}
TweenId MoveTo(Transform& target, Vec3 end, float duration, Ease ease) {
  // The last argument picks the space: false for world, true for local.
  return Installed<TweenSystem>::Ref().Move(target, end, duration, ease, false);
}
TweenId MoveLocalTo(Transform& target, Vec3 end, float duration, Ease ease) {
  return Installed<TweenSystem>::Ref().Move(target, end, duration, ease, true);
}
TweenId MoveAnchoredTo(RectTransform& target, Vec2 end, float duration, Ease ease) {
  return Installed<TweenSystem>::Ref().MoveAnchored(target, end, duration, ease);
}
TweenId FadeImage(Image& target, float endAlpha, float duration, Ease ease) {
  return Installed<TweenSystem>::Ref().FadeImage(target, endAlpha, duration, ease);
}
TweenId FadeMaterial(MeshRenderer& target, std::size_t material, float endAlpha, float duration, Ease ease) {
  return Installed<TweenSystem>::Ref().FadeMaterial(target, material, endAlpha, duration, ease);
}
void SetDelay(TweenId id, float seconds) {
  Installed<TweenSystem>::Ref().SetDelay(id, seconds);
}
void OnComplete(TweenId id, std::function<void()> callback) {
  Installed<TweenSystem>::Ref().OnComplete(id, std::move(callback));
}
void SetLoopYoyo(TweenId id) {
  Installed<TweenSystem>::Ref().SetLoopYoyo(id);
}
void Kill(TweenId id) {
  Installed<TweenSystem>::Ref().Kill(id);
}
bool IsRunning(TweenId id) {
  return Installed<TweenSystem>::Ref().IsRunning(id);
}
std::size_t activeCount() {
  return Installed<TweenSystem>::Ref().activeCount();
}
}  // namespace Tweens

}  // namespace engine
