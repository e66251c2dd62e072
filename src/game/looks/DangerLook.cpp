#include "game/looks/DangerLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/match/GameManager.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"

void DangerLook::Start() {
  calm_.clear();
  for (const auto& part : parts)
    calm_.push_back(part && !part->materials.empty() ? part->materials[0].color : engine::Color{});
  // Across the road where the path has come the losing share of its length.
  if (const engine::BezierPath* p = path.Get()) {
    const engine::Vec3 at = p->GetPointAtDistance(PathFollower::kLoseRatio * p->length());
    engine::Vec3 here = transform().position();
    here.z = at.z;
    transform().SetPosition(here);
  }
}

float DangerLook::NearestEnemyRatio() const {
  const GameManager* match = GameManager::Instance();
  float nearest = 1;
  if (!match) return nearest;
  for (const auto& e : match->enemyZorbitList) {
    const engine::GameObject* enemy = e.Get();
    const auto* z = enemy ? enemy->GetComponent<Zorbits>() : nullptr;
    const auto* follower = enemy ? enemy->GetComponent<PathFollower>() : nullptr;
    if (!z || !follower || z->zorbitData.roadIndex != road || !follower->moved()) continue;
    nearest = std::min(nearest, follower->DistanceTravelledRatio());
  }
  return nearest;
}

void DangerLook::LateUpdate() {
  const float ratio = NearestEnemyRatio();
  const float span = std::max(1e-3f, warnFrom - PathFollower::kLoseRatio);
  danger_ = std::clamp((warnFrom - ratio) / span, 0.0f, 1.0f);
  const GameManager* match = GameManager::Instance();
  if (match && match->isFinish && ratio <= PathFollower::kLoseRatio) lost_ = true;
  // From two blinks a second far off to six at the line, on the game clock: a paused game holds it.
  float k = 0;
  if (lost_) {
    k = 1;
  } else if (danger_ > 0) {
    const double hz = 2.0 + 4.0 * danger_;
    const double phase = std::fmod(engine::Time::time() * hz, 1.0);
    k = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
  }
  for (std::size_t i = 0; i < parts.size() && i < calm_.size(); ++i) {
    engine::MeshRenderer* part = parts[i].Get();
    if (!part || part->materials.empty()) continue;
    const engine::Color& c = calm_[i];
    part->materials[0].color = {c.r + (alarm.r - c.r) * k, c.g + (alarm.g - c.g) * k,
                                c.b + (alarm.b - c.b) * k, c.a};
  }
}
