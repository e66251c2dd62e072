#include "render/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Animator.h"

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
}  // namespace

void Motion::BeginFrame(double gameTime, double unscaledTime) {
  time_ = gameTime;
  unscaledTime_ = unscaledTime;
  ++frame_;
}

void Motion::EndFrame() {
  // Swap-remove keeps the storage, so a steady frame allocates nothing.
  for (std::size_t i = 0; i < states_.size();) {
    if (states_[i].seenFrame != frame_) {
      states_[i] = states_.back();
      states_.pop_back();
    } else {
      ++i;
    }
  }
}

Motion::State& Motion::StateOf(const engine::Animator& animator) {
  for (State& s : states_)
    if (s.id == animator.id() && s.generation == animator.generation()) return s;
  State s;
  s.id = animator.id();
  s.generation = animator.generation();
  // What already happened before the animator was first drawn is not replayed.
  s.attackCount = animator.TriggerCount("attack");
  states_.push_back(s);
  return states_.back();
}

Pose Motion::PoseOf(const engine::Animator& animator) {
  State& s = StateOf(animator);
  s.seenFrame = frame_;
  Pose pose;
  const float phase = PhaseOf(animator.id());
  const float t = static_cast<float>(time_);

  const bool dead = animator.GetBool("die") || animator.TriggerCount("die") > 0;
  if (dead) {
    if (s.dieTime < 0) s.dieTime = time_;
    const float k =
        EaseOutCubic(std::clamp(static_cast<float>((time_ - s.dieTime) / kFallSeconds), 0.0f, 1.0f));
    // Falls over backwards and settles onto the ground.
    pose.rotation = engine::Quat::AngleAxis(-85 * k, {1, 0, 0});
    pose.offset = {0, -0.22f * k, 0};
    return pose;
  }

  const std::int32_t attacks = animator.TriggerCount("attack");
  if (attacks != s.attackCount) {
    s.attackCount = attacks;
    s.attackTime = time_;
  }
  if (animator.GetBool("move")) {
    const float cycle = 2 * kPi * (2.2f * t + phase);
    pose.offset.y = 0.1f * std::fabs(std::sin(cycle));
    pose.rotation = engine::Quat::AngleAxis(6 * std::sin(cycle), {0, 0, 1});
  }
  if (s.attackTime >= 0 && time_ - s.attackTime < kPunchSeconds) {
    const float k = std::sin(kPi * static_cast<float>((time_ - s.attackTime) / kPunchSeconds));
    pose.offset.z += 0.3f * k;
    pose.rotation = pose.rotation * engine::Quat::AngleAxis(14 * k, {1, 0, 0});
  }
  if (animator.GetBool("gameOver")) {
    const float cycle = 2 * kPi * (1.6f * t + phase);
    pose.rotation = pose.rotation * engine::Quat::AngleAxis(14 * std::sin(cycle), {0, 0, 1}) *
                    engine::Quat::AngleAxis(10 * std::sin(cycle * 0.5f), {0, 1, 0});
  }
  if (animator.GetBool("isTapTap")) {
    // The finger presses down and lifts, on the unscaled clock: it taps even while the game waits.
    const float press = std::max(0.0f, std::sin(2 * kPi * 1.5f * static_cast<float>(unscaledTime_)));
    pose.offset.y -= 0.12f * press;
    pose.scale = 1 - 0.14f * press;
  }
  return pose;
}

}  // namespace render
