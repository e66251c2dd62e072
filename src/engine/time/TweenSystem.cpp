#include "engine/time/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneHost.h"
#include "engine/time/GameClock.h"
#include "engine/time/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A sum of frame durations may read a hair under the time it covers, and a delay or duration given
// as a float a hair over it (0.1f is 0.10000000149): 0.1 s at 60 frames a second ends on frame 6.
double Tolerance(double delay, double duration) {
  return 1e-9 + (delay + duration) * 1.2e-7;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

Vec3 RandomDirection(RandomStream& r) {
  const float z = r.Range(-1, 1);
  const float phi = r.Range(0, 2 * std::numbers::pi_v<float>);
  const float s = std::sqrt(std::max(0.0f, 1 - z * z));
  return {s * Cos(phi), s * Sin(phi), z};
}

// `d` turned by up to `degrees` about an axis at right angles to it, picked at random.
Vec3 TurnAside(RandomStream& r, const Vec3& d, float degrees) {
  const Vec3 helper = std::fabs(d.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 a = Vec3::Cross(d, helper).Normalized();
  const Vec3 b = Vec3::Cross(d, a);
  const float psi = r.Range(0, 2 * std::numbers::pi_v<float>);
  const Vec3 axis = a * Cos(psi) + b * Sin(psi);
  return (Quat::AngleAxis(r.Range(0, degrees), axis) * d).Normalized();
}

// Axes without strength take no part, so a shake about one axis swings fully every time.
Vec3 OnShakenAxes(const Vec3& d, const Vec3& strength, const Vec3& fallback) {
  const Vec3 n =
      Vec3{strength.x != 0 ? d.x : 0, strength.y != 0 ? d.y : 0, strength.z != 0 ? d.z : 0}.Normalized();
  return n == Vec3{} ? fallback : n;
}

// Names the tween's target, unless the callback destroyed it.
void ReportCompletionError(SceneHost& world, Object* target, const std::exception& e) {
  if (auto* c = dynamic_cast<Component*>(target))
    world.ReportException("tween completion", *c, e);
  else if (target)
    world.ReportException("tween completion on \"" + target->name + "\"", e);
  else
    world.ReportException("tween completion", e);
}

}  // namespace

TweenSystem::TweenSystem(const GameClock& clock, RandomStream& random, SceneHost& scene)
    : clock_(&clock), random_(&random), scene_(&scene) {
  tweens_.reserve(256);
}

TweenSystem::Tween& TweenSystem::Add(Kind kind, const Object& target, float duration, Ease ease) {
  Tween& t = tweens_.emplace_back();
  t.id = t.made = nextId_++;
  t.kind = kind;
  t.ease = ease;
  t.target = HandleBase(&target);
  t.created = clock_->time();
  t.duration = std::max(0.0f, duration);
  return t;
}

TweenId TweenSystem::ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato,
                                   float randomness, bool fadeOut) {
  // Drawn now, not when the shake begins, so the directions follow the order the shakes were made.
  RandomStream& stream = *random_;
  const std::uint64_t seed = stream.NextU64();
  const std::uint64_t sequence = stream.NextU64();
  Tween& t = Add(Kind::Shake, target.gameObject(), duration, Ease::Linear);
  Shake& s = t.shake;
  s.strength = strength;
  s.swings = std::max(1, vibrato);
  s.randomness = std::clamp(randomness, 0.0f, 180.0f);
  s.fadeOut = fadeOut;
  s.random = RandomStream(seed, sequence);
  return t.id;
}

TweenId TweenSystem::Move(Transform& target, Vec3 end, float duration, Ease ease, bool local) {
  Tween& t = Add(local ? Kind::MoveLocal : Kind::MoveWorld, target.gameObject(), duration, ease);
  t.toVec = end;
  return t.id;
}

TweenId TweenSystem::MoveAnchored(RectTransform& target, Vec2 end, float duration, Ease ease) {
  Tween& t = Add(Kind::MoveAnchored, target, duration, ease);
  t.toVec = {end.x, end.y, 0};
  return t.id;
}

TweenId TweenSystem::FadeImage(Image& target, float endAlpha, float duration, Ease ease) {
  Tween& t = Add(Kind::FadeImage, target, duration, ease);
  t.toAlpha = endAlpha;
  return t.id;
}

TweenId TweenSystem::FadeMaterial(MeshRenderer& target, std::size_t material, float endAlpha, float duration,
                                  Ease ease) {
  Tween& t = Add(Kind::FadeMaterial, target, duration, ease);
  t.material = material;
  t.toAlpha = endAlpha;
  return t.id;
}

TweenSystem::Tween* TweenSystem::Find(TweenId id) {
  if (id == 0) return nullptr;
  // Made in order of their ids and only ever dropped, so the list is sorted by them: a crowd of
  // eggs and shells keeps hundreds of tweens running, and each new one is looked up to be set.
  const auto at = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                                   [](const Tween& t, TweenId wanted) { return t.made < wanted; });
  return at != tweens_.end() && at->id == id ? &*at : nullptr;
}

const TweenSystem::Tween* TweenSystem::Find(TweenId id) const {
  return const_cast<TweenSystem*>(this)->Find(id);
}

void TweenSystem::SetDelay(TweenId id, float seconds) {
  if (Tween* t = Find(id); t && !t->begun) t->delay = std::max(0.0f, seconds);
}

void TweenSystem::OnComplete(TweenId id, std::function<void()> callback) {
  if (Tween* t = Find(id)) t->onComplete = std::move(callback);
}

void TweenSystem::SetLoopYoyo(TweenId id) {
  if (Tween* t = Find(id); t && !t->begun && t->kind != Kind::Shake) t->yoyo = true;
}

void TweenSystem::Kill(TweenId id) {
  if (Tween* t = Find(id)) {
    Finished(*t);
    t->onComplete = nullptr;
  }
}

std::uint32_t& TweenSystem::ShakesOn(const HandleBase& target) {
  const std::size_t slot = target.id();
  if (slot >= shaking_.size()) shaking_.resize(std::max<std::size_t>(slot + 1, 2 * shaking_.size()));
  Shaking& s = shaking_[slot];
  if (s.generation != target.generation()) s = {target.generation(), 0};
  return s.count;
}

void TweenSystem::Finished(Tween& t) {
  // A target gone may have left its slot to another already, whose count is its own.
  if (t.kind == Kind::Shake && t.begun && t.id != 0 && t.target.id() < shaking_.size())
    if (Shaking& s = shaking_[t.target.id()]; s.generation == t.target.generation() && s.count > 0) --s.count;
  t.id = 0;
}

bool TweenSystem::IsRunning(TweenId id) const {
  return Find(id) != nullptr;
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.id != 0; }));
}

void TweenSystem::Begin(Tween& t, Object& target) {
  t.begun = true;
  switch (t.kind) {
    case Kind::Shake: {
      Transform& tr = static_cast<GameObject&>(target).transform;
      std::uint32_t& running = ShakesOn(t.target);
      for (Tween& other : tweens_) {
        if (running == 0) break;  // nothing else shakes it
        if (&other == &t || other.id == 0 || other.kind != Kind::Shake || !other.begun ||
            !other.target.SameTarget(t.target))
          continue;
        tr.localRotation = other.shake.start;
        other.duration = 0;  // completes, callback and all, when next advanced
      }
      ++running;
      t.shake.start = tr.localRotation;
      t.shake.segment = -1;
      t.shake.from = t.shake.to = Vec3{};
      break;
    }
    case Kind::MoveWorld:
      t.fromVec = static_cast<GameObject&>(target).transform.position();
      break;
    case Kind::MoveLocal:
      t.fromVec = static_cast<GameObject&>(target).transform.localPosition;
      break;
    case Kind::MoveAnchored: {
      const Vec2 p = static_cast<RectTransform&>(target).anchoredPosition;
      t.fromVec = {p.x, p.y, 0};
      break;
    }
    case Kind::FadeImage:
      t.fromAlpha = static_cast<Image&>(target).color.a;
      break;
    case Kind::FadeMaterial: {
      const auto& materials = static_cast<MeshRenderer&>(target).materials;
      t.fromAlpha = t.material < materials.size() ? materials[t.material].color.a : t.toAlpha;
      break;
    }
  }
}

Vec3 TweenSystem::NextShakeOffset(Shake& s) {
  const int k = s.segment;
  // Each swing heads back the way the last one came, turned aside by up to `randomness`.
  if (k == 0) {
    const Vec3 shaken{s.strength.x != 0 ? 1.0f : 0, s.strength.y != 0 ? 1.0f : 0,
                      s.strength.z != 0 ? 1.0f : 0};
    s.direction = OnShakenAxes(RandomDirection(s.random), s.strength, shaken.Normalized());
  } else {
    s.direction = OnShakenAxes(TurnAside(s.random, -s.direction, s.randomness), s.strength, -s.direction);
  }
  const float amplitude = s.fadeOut ? static_cast<float>(s.swings - k) / static_cast<float>(s.swings) : 1.0f;
  return Vec3::Scale(s.direction, s.strength) * amplitude;
}

void TweenSystem::ApplyShake(Tween& t, Transform& target, float progress) {
  Shake& s = t.shake;
  if (progress >= 1) {
    target.localRotation = s.start;
    return;
  }
  // The swings, then one segment back to rest.
  const int segments = s.swings + 1;
  const float at = progress * static_cast<float>(segments);
  const int segment = std::min(static_cast<int>(at), segments - 1);
  while (s.segment < segment) {
    ++s.segment;
    s.from = s.to;
    s.to = s.segment < s.swings ? NextShakeOffset(s) : Vec3{};
  }
  const float u = std::clamp(at - static_cast<float>(segment), 0.0f, 1.0f);
  const float smooth = u * u * (3 - 2 * u);  // at rest at each turning point, like a swing
  target.localRotation = (s.start * Quat::Euler(Vec3::Lerp(s.from, s.to, smooth))).Normalized();
}

void TweenSystem::Apply(Tween& t, Object& target, float progress) {
  const bool end = progress >= 1;
  const float e = end ? 1.0f : Evaluate(t.ease, progress);
  switch (t.kind) {
    case Kind::Shake:
      ApplyShake(t, static_cast<GameObject&>(target).transform, progress);
      break;
    case Kind::MoveWorld:
      static_cast<GameObject&>(target).transform.SetPosition(end ? t.toVec
                                                                 : Vec3::Lerp(t.fromVec, t.toVec, e));
      break;
    case Kind::MoveLocal:
      static_cast<GameObject&>(target).transform.localPosition =
          end ? t.toVec : Vec3::Lerp(t.fromVec, t.toVec, e);
      break;
    case Kind::MoveAnchored: {
      const Vec3 p = end ? t.toVec : Vec3::Lerp(t.fromVec, t.toVec, e);
      static_cast<RectTransform&>(target).anchoredPosition = {p.x, p.y};
      break;
    }
    case Kind::FadeImage:
      static_cast<Image&>(target).color.a = end ? t.toAlpha : Lerp(t.fromAlpha, t.toAlpha, e);
      break;
    case Kind::FadeMaterial: {
      auto& materials = static_cast<MeshRenderer&>(target).materials;
      if (t.material < materials.size())
        materials[t.material].color.a = end ? t.toAlpha : Lerp(t.fromAlpha, t.toAlpha, e);
      break;
    }
  }
}

void TweenSystem::Advance() {
  const double now = clock_->time();
  // Tweens made by completion callbacks join from the next frame; the list may grow meanwhile, so
  // entries are reached by index and never held across a callback.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.id == 0) continue;
    Object* target = t.target.GetObject();
    if (!target) {
      // Dies with its target, untouched and without its callback.
      Finished(t);
      t.onComplete = nullptr;
      continue;
    }
    const double start = t.created + t.delay;
    const double tolerance = Tolerance(t.delay, t.duration);
    if (now + tolerance < start) continue;
    if (!t.begun) Begin(t, *target);
    const double elapsed = std::max(0.0, now - start);
    const bool loops = t.yoyo && t.kind != Kind::Shake && t.duration > 0;
    if (!loops && elapsed + tolerance >= t.duration) {
      Apply(t, *target, 1.0f);
      std::function<void()> callback = std::move(t.onComplete);
      t.onComplete = nullptr;
      Finished(t);
      if (callback) {
        const HandleBase owner = t.target;  // `t` may move while the callback adds tweens
        try {
          callback();
        } catch (const std::exception& e) {
          ReportCompletionError(*scene_, owner.GetObject(), e);
        }
      }
      continue;
    }
    double progress = elapsed / t.duration;
    if (loops) {
      const double leg = std::floor(progress);
      progress -= leg;
      if (std::fmod(leg, 2.0) != 0) progress = 1 - progress;  // on the way back
    }
    Apply(t, *target, std::min(static_cast<float>(progress), loops ? 1.0f : 0.99999994f));
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.id == 0; });
}

}  // namespace engine
