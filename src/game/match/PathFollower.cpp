#include "game/match/PathFollower.h"

#include "engine/scene/Animator.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "game/hud/Holder.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/MatchEnd.h"
#include "game/match/RoadSensor.h"
#include "game/match/Zorbits.h"
#include "game/sounds/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void PathFollower::Fields(engine::FieldVisitor& f) {
  f("path", path);
  f("endOfPathInstruction", endOfPathInstruction);
  f("isReverse", isReverse);
  f("speed", speed);
}

void PathFollower::Start() {
  // Looked up once: the level manager outlives every unit, and a scene without one plays at once.
  levels_ = Vandrel::Core::Level::LevelBrain::Instance();
  engine::BezierPath* p = path.Get();
  if (!p) return;
  engine::Handle<PathFollower> self = this;
  p->pathUpdated.AddListener([self] {
    if (PathFollower* follower = self.Get()) follower->OnPathChanged();
  });
}

void PathFollower::OnPathChanged() {
  if (engine::BezierPath* p = path.Get())
    distanceTravelled = p->GetClosestDistanceAlongPath(transform().position());
}

float PathFollower::DistanceTravelledRatio() const {
  const engine::BezierPath* p = path.Get();
  const float length = p ? p->length() : 0;
  return length > 0 ? distanceTravelled / length : 0;
}

void PathFollower::Update() {
  engine::BezierPath* p = path.Get();
  // A unit deployed before its level starts waits on its road for the start.
  const Vandrel::Core::Level::LevelBrain* levels = levels_.Get();
  if (!p || (levels && !levels->isLevelStarted)) return;
  // A held enemy stands at its road's far end, facing down the road, and sets off from there once
  // the waves march; the end itself is the start again on a looping path.
  const bool held = held_ && isReverse;
  if (!held) {
    const float step = speed * static_cast<float>(engine::Time::deltaTime());
    distanceTravelled += isReverse ? -step : step;
  } else if (isInside1) {
    isInside1 = false;
    distanceTravelled = p->length();
  }
  // An enemy stands at its road's far end while it has not walked from there: held, blocked from
  // its first step (speed 0) or in that first step itself. Its distance is then the path's length or
  // 0, which a looping path takes for the start, and it stood on the player's road slot.
  const float farEnd = std::nextafter(p->length(), 0.0f);
  const bool notAway = isReverse && (distanceTravelled >= farEnd || (isInside1 && distanceTravelled == 0));
  Place(*p, held || notAway ? std::min(distanceTravelled == 0 ? farEnd : distanceTravelled, farEnd)
                            : distanceTravelled);
  if (held) return;
  if (isReverse && isInside1) {
    // An enemy starts at the far end of its road.
    isInside1 = false;
    distanceTravelled = p->length();
  }
  moved_ = true;
  CheckEndOfMatch();
}

void PathFollower::Place(engine::BezierPath& p, float at) {
  engine::Transform& t = transform();
  const engine::Transform* parent = t.parent();
  std::uint32_t distanceBits;
  std::memcpy(&distanceBits, &at, sizeof distanceBits);
  const std::uint64_t pathRevision = p.revision(), pathStamp = p.transform().worldStamp();
  const std::uint64_t parentStamp = parent ? parent->worldStamp() : 0;
  if (placed_.valid && placed_.distanceBits == distanceBits && placed_.mode == endOfPathInstruction &&
      placed_.reverse == isReverse && placed_.pathRevision == pathRevision &&
      placed_.pathStamp == pathStamp && placed_.parentStamp == parentStamp &&
      engine::SameBits(t.localPosition.get(), placed_.position) &&
      engine::SameBits(t.localRotation.get(), placed_.rotation))
    return;
  t.SetPosition(p.GetPointAtDistance(at, endOfPathInstruction));
  engine::Quat facing = p.GetRotationAtDistance(at, endOfPathInstruction);
  if (isReverse) {
    // An enemy faces the way it walks: its rotation along the path as the transform would hold
    // it, turned about y by 180 degrees.
    static const engine::Quat kTurnAround = engine::Quat::Euler(0, 180, 0);
    const engine::Quat held =
        parent ? parent->rotation() * (parent->rotation().Inverse() * facing).Normalized() : facing;
    facing = kTurnAround * held;
  }
  t.SetRotation(facing);
  placed_ = {true,      distanceBits, endOfPathInstruction, isReverse,      pathRevision,
             pathStamp, parentStamp,  t.localPosition,      t.localRotation};
}

void PathFollower::CheckEndOfMatch() {
  engine::BezierPath* p = path.Get();
  if (!p) return;
  const float d = distanceTravelled, L = p->length();
  // Short of every mark below nothing can happen: the managers are not even looked up.
  if (isReverse ? !(d <= kBreakThroughRatio * L) : !(d >= kSpawnStopRatio * L)) return;
  GameManager* match = GameManager::Instance();
  FightList* fights = FightList::Instance();
  EnemySpawner* spawner = EnemySpawner::Instance();
  auto* self = GetComponent<Zorbits>();
  if (!match || !fights || !self) return;
  if (!isReverse) {
    Roads* road = fights->Road(self->zorbitData.roadIndex);
    if (road && d >= kSpawnStopRatio * L && road->isSpawnCont) {
      road->isSpawnCont = false;
      if (spawner) spawner->isGameOver = false;
    }
    if (d >= kWinRatio * L && !match->isFinish) {
      match->isFinish = true;
      if (spawner) spawner->isGameOver = false;
      MatchEnd::StopAll(*match, /*payWinners=*/true);
      StartRoutine(winCondition());
    }
    return;
  }
  if (d <= kBreakThroughRatio * L && !match->isFinish) {
    // Past this point the enemy walks on through everything. A sensor found on again is the first
    // crossing or a fight just over: either way the enemy walks on, even from where it stood.
    if (auto* sensor = GetComponent<LineCastEnemy>(); sensor && sensor->enabled()) {
      sensor->SetEnabled(false);
      RoadSensor::Walk(this, self->_animator.Get(), true);
    }
    MatchEnd::StopSpawning(*fights, spawner);
  }
  if (d <= kLoseRatio * L && !match->isFinish) {
    match->isFinish = true;
    MatchEnd::StopSpawning(*fights, spawner);
    MatchEnd::StopAll(*match, /*payWinners=*/false);
    StartRoutine(loseCondition());
  }
}

engine::Routine PathFollower::winCondition() {
  MatchEnd::HideLevelButtons();
  GameSounds::MatchOver(/*won=*/true);
  MatchEnd::RaiseFlags(/*enemyFlags=*/true);
  co_await engine::Wait{1.5};
  if (Holder* holder = Holder::Instance()) holder->setActiveCanvasFalse(false);
  co_await engine::Wait{0.1};
  if (auto* brain = Vandrel::Core::GameBrain::Instance()) brain->SuccessLevel();
}

engine::Routine PathFollower::loseCondition() {
  MatchEnd::HideLevelButtons();
  GameSounds::MatchOver(/*won=*/false);
  if (Holder* holder = Holder::Instance()) holder->setActiveCanvasFalse(false);
  MatchEnd::RaiseFlags(/*enemyFlags=*/false);
  co_await engine::Wait{1.3};
  if (auto* brain = Vandrel::Core::GameBrain::Instance()) brain->FailLevel();
}
