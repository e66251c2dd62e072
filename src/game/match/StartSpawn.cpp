#include "game/match/StartSpawn.h"

#include "game/match/EnemySpawner.h"

void StartSpawn::Start() {
  if (EnemySpawner* spawner = EnemySpawner::Instance())
    StartRoutine(spawner->makeEnemys(index, minSpawnTimer, maxSpawnTimer));
}
