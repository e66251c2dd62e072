#include "game/looks/DangerLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/match/GameManager.h"
#include "game/match/PathFollower.h"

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

void DangerLook::LateUpdate() {
  GameManager* match = GameManager::Instance();
  const float ratio = match ? match->NearestEnemyRatio(road) : 1.0f;
  const float span = std::max(1e-3f, warnFrom - PathFollower::kLoseRatio);
  danger_ = std::clamp((warnFrom - ratio) / span, 0.0f, 1.0f);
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
