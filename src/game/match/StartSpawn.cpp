/*
 * Launches one road's wave a single time. Start does it directly in a level that is already
 * running; otherwise it subscribes to the level's start and OnLevelStarted launches. The launched_
 * flag guards against a second loop and tells OnDestroy whether a subscription may remain.
 */
#include "game/match/StartSpawn.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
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
  // Before the launch the subscription has to be removed, or the level's start would call a
  // destroyed component.
  if (launched_) return;
  if (LevelBrain* levels = LevelBrain::Instance())
    levels->OnLevelStarted.Unsubscribe(this, &StartSpawn::OnLevelStarted);
}

void StartSpawn::Launch() {
  if (launched_) return;
  launched_ = true;
  // Waits of 1 s to an hour: a timer of 0 or less would spawn every frame and flood the road.
  const std::int32_t low = std::clamp(minSpawnTimer, 1, 3600);
  // Clamping from low keeps the range in order: 10..4 becomes 10..10, and 0..5000 becomes 1..3600.
  const std::int32_t high = std::clamp(maxSpawnTimer, low, 3600);
  if (low != minSpawnTimer || high != maxSpawnTimer)
    engine::Debug::Log("[StartSpawn] Spawn timers " + std::to_string(minSpawnTimer) + ".." +
                       std::to_string(maxSpawnTimer) + " on road " + std::to_string(index) +
                       " are outside 1..3600; using " + std::to_string(low) + ".." + std::to_string(high) +
                       ".");
  if (EnemySpawner* spawner = EnemySpawner::Instance()) {
    // The wave's size is handed over before the loop that sends it begins.
    spawner->StartWave(index, waveSize);
    StartRoutine(spawner->makeEnemys(index, low, high));
  }
}
