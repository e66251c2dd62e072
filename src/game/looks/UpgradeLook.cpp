/*
 * Recolours an area's face and rim while the board is upgrading, and gives the face a short flash
 * and swell when its recorded level rises. Each LateUpdate works out colour and scale afresh from
 * the values remembered on the first usable frame, so nothing builds up from frame to frame.
 */
#include "game/looks/UpgradeLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/board/BuyState.h"

namespace {
engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void UpgradeLook::LateUpdate() {
  engine::MeshRenderer* renderer = face.Get();
  const SetLevelMoney* levels = record.Get();
  if (!renderer || renderer->materials.empty() || !levels) return;
  engine::Transform& shape = renderer->transform();
  // Taken once, before the writes below can tint or stretch them. The level is taken too, so an
  // area that starts at level 3 does not pop for it.
  if (!started_) {
    started_ = true;
    own_ = renderer->materials[0].color;
    if (engine::MeshRenderer* edge = rim.Get(); edge && !edge->materials.empty())
      ownRim_ = edge->materials[0].color;
    ownScale_ = shape.localScale.get();
    level_ = levels->level;
  }
  // A further rise during a pop starts it over; a fall is only noted.
  if (levels->level > level_) pop_ = popSeconds;
  level_ = levels->level;

  const BuyState* board = BuyState::Instance();
  const bool upgrading = board && board->isUpgrading;
  float k = 0;  // the pop's height, 0 to 1 and back
  if (pop_ > 0) {
    // With 0.45 s in all, 0.225 s left gives t = 0.5 and k = 1. The 0.01 floor keeps the divisor
    // above zero.
    const float t = 1 - pop_ / std::max(0.01f, popSeconds);
    k = std::sin(std::numbers::pi_v<float> * t);
    pop_ = std::max(0.0f, pop_ - static_cast<float>(engine::Time::unscaledDeltaTime()));
  }
  const engine::Color base = upgrading ? upgradeColour : own_;
  const engine::Color shown = Mix(base, flashColour, k);
  if (!(renderer->materials[0].color == shown)) renderer->materials[0].color = shown;
  if (engine::MeshRenderer* edge = rim.Get(); edge && !edge->materials.empty()) {
    const engine::Color edgeShown = upgrading ? upgradeColour : ownRim_;
    if (!(edge->materials[0].color == edgeShown)) edge->materials[0].color = edgeShown;
  }
  const float grow = 1 + popScale * k;
  const engine::Vec3 scale{ownScale_.x * grow, ownScale_.y, ownScale_.z * grow};
  if (!(shape.localScale.get() == scale)) shape.localScale = scale;
}
