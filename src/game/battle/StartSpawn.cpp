/*
 * Starts the spawner's makeEnemys routine with this component's settings, if a spawner exists.
 */
#include "game/battle/StartSpawn.h"

#include "game/battle/EnemySpawner.h"

void StartSpawn::Start() {
  if (EnemySpawner* spawner = EnemySpawner::Instance())
    StartRoutine(spawner->makeEnemys(index, minSpawnTimer, maxSpawnTimer));
}
