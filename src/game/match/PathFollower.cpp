#include "game/match/PathFollower.h"

#include "framework/core/GameBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/Holder.h"
#include "game/match/HolderLevelButtons.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/MatchEnd.h"
#include "game/match/RoadSensor.h"
#include "game/records/Zorbits.h"
#include "game/screen/GameSounds.h"
#include "platform/Animator.h"
#include "platform/World.h"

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
  const float step = speed * static_cast<float>(engine::Time::deltaTime());
  distanceTravelled += isReverse ? -step : step;
  transform().SetPosition(p->GetPointAtDistance(distanceTravelled, endOfPathInstruction));
  transform().SetRotation(p->GetRotationAtDistance(distanceTravelled, endOfPathInstruction));
  if (isReverse) {
    // An enemy faces the way it walks, and starts at the far end of its road.
    transform().SetRotation(engine::Quat::Euler(0, 180, 0) * transform().rotation());  // Euler y + 180
    if (isInside1) {
      isInside1 = false;
      distanceTravelled = p->length();
    }
  }
  moved_ = true;
  CheckEndOfMatch();
}

void PathFollower::CheckEndOfMatch() {
  engine::BezierPath* p = path.Get();
  GameManager* match = GameManager::Instance();
  FightList* fights = FightList::Instance();
  EnemySpawner* spawner = EnemySpawner::Instance();
  auto* self = GetComponent<Zorbits>();
  if (!p || !match || !fights || !self) return;
  const float d = distanceTravelled, L = p->length();
  if (!isReverse) {
    Roads* road = fights->Road(self->zorbitData.roadIndex);
    if (road && d >= 0.75f * L && road->isSpawnCont) {
      road->isSpawnCont = false;
      if (spawner) spawner->isGameOver = false;
    }
    if (d >= 0.96f * L && !match->isFinish) {
      match->isFinish = true;
      if (spawner) spawner->isGameOver = false;
      MatchEnd::StopAll(*match, /*payWinners=*/true);
      StartRoutine(winCondition());
    }
    return;
  }
  if (d <= 0.11f * L && !match->isFinish) {
    // Past this point the enemy walks on through everything. A sensor found on again is the first
    // crossing or a fight just over: either way the enemy walks on, even from where it stood.
    if (auto* sensor = GetComponent<LineCastEnemy>(); sensor && sensor->enabled()) {
      sensor->SetEnabled(false);
      RoadSensor::Walk(this, self->_animator.Get(), true);
    }
    MatchEnd::StopSpawning(*fights, spawner);
  }
  if (d <= 0.05f * L && !match->isFinish) {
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
