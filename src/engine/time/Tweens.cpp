#include "engine/time/Tweens.h"

#include <utility>

#include "engine/time/TweenSystem.h"
#include "engine/world/World.h"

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
  return t;
}

namespace Tweens {
TweenId ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
  return World::Current().tweens().ShakeRotation(target, duration, strength, vibrato, randomness, fadeOut);
}
TweenId MoveTo(Transform& target, Vec3 end, float duration, Ease ease) {
  return World::Current().tweens().Move(target, end, duration, ease, false);
}
TweenId MoveLocalTo(Transform& target, Vec3 end, float duration, Ease ease) {
  return World::Current().tweens().Move(target, end, duration, ease, true);
}
TweenId MoveAnchoredTo(RectTransform& target, Vec2 end, float duration, Ease ease) {
  return World::Current().tweens().MoveAnchored(target, end, duration, ease);
}
TweenId FadeImage(Image& target, float endAlpha, float duration, Ease ease) {
  return World::Current().tweens().FadeImage(target, endAlpha, duration, ease);
}
TweenId FadeMaterial(MeshRenderer& target, std::size_t material, float endAlpha, float duration, Ease ease) {
  return World::Current().tweens().FadeMaterial(target, material, endAlpha, duration, ease);
}
void SetDelay(TweenId id, float seconds) {
  World::Current().tweens().SetDelay(id, seconds);
}
void OnComplete(TweenId id, std::function<void()> callback) {
  World::Current().tweens().OnComplete(id, std::move(callback));
}
void SetLoopYoyo(TweenId id) {
  World::Current().tweens().SetLoopYoyo(id);
}
void Kill(TweenId id) {
  World::Current().tweens().Kill(id);
}
bool IsRunning(TweenId id) {
  return World::Current().tweens().IsRunning(id);
}
std::size_t activeCount() {
  return World::Current().tweens().activeCount();
}
}  // namespace Tweens

}  // namespace engine
