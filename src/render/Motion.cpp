#include "render/Motion.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/scene/Animator.h"

namespace render {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Units spread over a phase by their identity, so a crowd does not bob in lockstep.
float PhaseOf(std::uint32_t id) {
  return static_cast<float>((id * 2654435761u) >> 16 & 0xFFFF) / 65536.0f;
}

float EaseOutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}

// Overshoots a little past one and settles: a pop.
float EaseOutBack(float t) {
  const float c = 1.7f, u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

float Progress(double now, double since, double seconds) {
  return std::clamp(static_cast<float>((now - since) / seconds), 0.0f, 1.0f);
}

bool IsOn(const engine::Animator& animator, const std::string& bool_) {
  return !bool_.empty() && animator.GetBool(bool_);
}

std::int32_t Fired(const engine::Animator& animator, const std::string& trigger) {
  return trigger.empty() ? 0 : animator.TriggerCount(trigger);
}
}  // namespace

MotionStyles MotionStyles::Read(const std::filesystem::path& file) {
  MotionStyles styles;
  std::ifstream in(file, std::ios::binary);
  if (!in) return styles;
  try {
    const nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& [controller, fields] : doc.at("controllers").items()) {
      MotionStyle style;
      for (const auto& [name, value] : fields.items()) {
        if (name == "burst")
          style.burst = value.get<bool>();
        else if (name == "popOnShow")
          style.popOnShow = value.get<bool>();
        else if (name == "squashOnLanding")
          style.squashOnLanding = value.get<bool>();
        else if (name == "fallOn")
          style.fallOn = value.get<std::string>();
        else if (name == "lungeOn")
          style.lungeOn = value.get<std::string>();
        else if (name == "walkWhile")
          style.walkWhile = value.get<std::string>();
        else if (name == "waveWhile")
          style.waveWhile = value.get<std::string>();
        else if (name == "tapWhile")
          style.tapWhile = value.get<std::string>();
        else
          throw std::runtime_error("controller \"" + controller + "\" has no motion field \"" + name + "\"");
      }
      styles.Set(controller, std::move(style));
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  return styles;
}

void Motion::BeginFrame(double gameTime, double unscaledTime) {
  time_ = gameTime;
  unscaledTime_ = unscaledTime;
  ++frame_;
}

void Motion::EndFrame() {
  // Kept in order of identity for the lookups; the storage stays, so a steady frame allocates
  // nothing.
  const std::uint64_t frame = frame_;
  states_.erase(std::remove_if(states_.begin(), states_.end(),
                               [frame](const State& s) { return s.seenFrame != frame; }),
                states_.end());
}

Motion::State& Motion::StateOf(const engine::Animator& animator, const MotionStyle& style, float height) {
  const auto key = [](std::uint32_t id, std::uint32_t generation) {
    return (static_cast<std::uint64_t>(id) << 32) | generation;
  };
  const std::uint64_t wanted = key(animator.id(), animator.generation());
  // A crowd has hundreds of animators: found by halving, not one by one.
  auto at = std::lower_bound(states_.begin(), states_.end(), wanted,
                             [&](const State& s, std::uint64_t k) { return key(s.id, s.generation) < k; });
  if (at != states_.end() && key(at->id, at->generation) == wanted) return *at;
  State s;
  s.id = animator.id();
  s.generation = animator.generation();
  // What already happened before the animator was first drawn is not replayed.
  s.attackCount = Fired(animator, style.lungeOn);
  // What was there when drawing began shows as it is: only what comes later pops up.
  s.seenTime = frame_ == 1 ? -1e9 : time_;
  s.height = height;
  return *states_.insert(at, s);
}

Pose Motion::PoseOf(const engine::Animator& animator, const MotionStyle& style, float height) {
  State& s = StateOf(animator, style, height);
  s.seenFrame = frame_;
  Pose pose;
  const float phase = PhaseOf(animator.id());
  const float t = static_cast<float>(time_);

  if (style.burst) {
    // A ring that flies apart and fades once, when its piece first shows.
    const float k = Progress(time_, s.seenTime, kBurstSeconds);
    pose.scale = 0.4f + 1.8f * EaseOutCubic(k);
    pose.alpha = 1 - k;
    pose.offset.y = 0.3f * k;
    return pose;
  }
  if (style.popOnShow) {
    const float k = Progress(time_, s.seenTime, kPopSeconds);
    if (k < 1) pose.scale = 0.3f + 0.7f * EaseOutBack(k);
  }
  if (style.squashOnLanding) {
    if (s.height - height > kLandingDrop) s.landTime = time_;
    s.height = height;
    if (s.landTime >= 0 && time_ - s.landTime < kSquashSeconds) {
      // Flattens as it lands and springs back, wobbling once past round.
      const float k = static_cast<float>((time_ - s.landTime) / kSquashSeconds);
      const float squash = 0.28f * std::sin(kPi * 1.5f * k) * (1 - k);
      pose.stretch = {1 + squash * 0.7f, 1 - squash, 1 + squash * 0.7f};
      pose.offset.y -= 0.1f * std::max(squash, 0.0f);
    }
  }

  const bool dead = IsOn(animator, style.fallOn) || Fired(animator, style.fallOn) > 0;
  if (dead) {
    if (s.dieTime < 0) s.dieTime = time_;
    const float k = EaseOutCubic(Progress(time_, s.dieTime, kFallSeconds));
    // Falls over backwards, settles onto the ground, and fades away where it lies.
    pose.rotation = engine::Quat::AngleAxis(-85 * k, {1, 0, 0});
    pose.offset = {0, -0.22f * k, 0};
    pose.alpha = 1 - Progress(time_, s.dieTime + kFadeAfter, kFadeSeconds);
    return pose;
  }

  const std::int32_t attacks = Fired(animator, style.lungeOn);
  if (attacks != s.attackCount) {
    s.attackCount = attacks;
    s.attackTime = time_;
  }
  if (IsOn(animator, style.walkWhile)) {
    // A waddle: up on each step, leaning onto the foot that is down, a little stretched in the air.
    const float cycle = 2 * kPi * (2.2f * t + phase);
    const float lift = std::fabs(std::sin(cycle));
    pose.offset.y = 0.1f * lift;
    pose.rotation = engine::Quat::AngleAxis(8 * std::sin(cycle), {0, 0, 1});
    pose.stretch = {1 - 0.04f * lift, 1 + 0.08f * lift - 0.04f, 1 - 0.04f * lift};
  }
  if (s.attackTime >= 0 && time_ - s.attackTime < kPunchSeconds) {
    const float u = static_cast<float>((time_ - s.attackTime) / kPunchSeconds);
    const float k = std::sin(kPi * u);
    pose.offset.z += 0.3f * k;
    pose.rotation = pose.rotation * engine::Quat::AngleAxis(14 * k, {1, 0, 0});
    // The blow lands at the height of the lunge: both fighters flash as they meet.
    pose.flash = std::max(0.0f, 1 - std::fabs(u - 0.45f) / 0.3f) * 0.75f;
  }
  if (IsOn(animator, style.waveWhile)) {
    const float cycle = 2 * kPi * (1.6f * t + phase);
    pose.rotation = pose.rotation * engine::Quat::AngleAxis(14 * std::sin(cycle), {0, 0, 1}) *
                    engine::Quat::AngleAxis(10 * std::sin(cycle * 0.5f), {0, 1, 0});
  }
  if (IsOn(animator, style.tapWhile)) {
    // The finger presses down and lifts, on the unscaled clock: it taps even while the game waits.
    const float press = std::max(0.0f, std::sin(2 * kPi * 1.5f * static_cast<float>(unscaledTime_)));
    pose.offset.y -= 0.12f * press;
    pose.scale = 1 - 0.14f * press;
  }
  return pose;
}

}  // namespace render
