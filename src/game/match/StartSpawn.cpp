#include "game/match/StartSpawn.h"

#include "framework/core/level/LevelBrain.h"
#include "game/match/EnemySpawner.h"
#include "game/match/MatchPhase.h"

using Vandrel::Core::Level::LevelBrain;

void StartSpawn::Start() {
  if (MatchPhase::LevelStarted()) {
    Launch();
    return;
  }
  if (LevelBrain* levels = LevelBrain::Instance())
    levels->OnLevelStarted.Subscribe(this, &StartSpawn::OnLevelStarted);
}

void StartSpawn::OnLevelStarted() {
  if (LevelBrain* levels = LevelBrain::Instance())
    levels->OnLevelStarted.Unsubscribe(this, &StartSpawn::OnLevelStarted);
  Launch();
}

void StartSpawn::OnDestroy() {
  if (launched_) return;
  if (LevelBrain* levels = LevelBrain::Instance())
    levels->OnLevelStarted.Unsubscribe(this, &StartSpawn::OnLevelStarted);
}

void StartSpawn::Launch() {
  if (launched_) return;
  launched_ = true;
  if (EnemySpawner* spawner = EnemySpawner::Instance())
    StartRoutine(spawner->makeEnemys(index, minSpawnTimer, maxSpawnTimer));
}
