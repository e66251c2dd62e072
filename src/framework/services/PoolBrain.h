#pragma once
// The object pools. Each definition under "PoolObject/Datas/" becomes a pool of copies of its
// template, made once and from then on only handed out (activated, under the current level) and
// taken back (deactivated, under this manager), never destroyed by the pool. Keys are matched by
// their text against the pools' names. Misuse is raised to the caller as one of two errors.
//
// Members handed out under the level's world would die with it on a level change; the pools take
// them back just before, so they are kept for the next level instead of being copied again. The
// level manager sits above the pools: it tells them of each new world and of each world's end. A
// member destroyed any other way is dropped from its pool and no longer counts against its bound.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "framework/base/Singleton.h"
#include "framework/base/enums/Enum_PoolObject.h"
#include "framework/services/IPoolable.h"
#include "framework/services/PoolObjectClass.h"
#include "framework/services/PoolObjectData.h"

namespace Vandrel::Core::Pool {

// No pool of that name, a full pool, or an object that is not where a hand-out or take-back needs it.
class MissingMemberException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A return of an object that is not handed out by that pool.
class MissingFieldException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PoolBrain : public Singleton<PoolBrain> {
 public:
  using Key = Enum::Enum_PoolObject;

  // Loads the definitions and makes each pool's first members; with none, deactivates this object.
  void InitializeBrain();

  engine::GameObject* SpawnObject(Key targetPoolName);
  // Attached under `parent`, keeping its world placement.
  engine::GameObject* SpawnObject(Key targetPoolName, engine::Transform* parent);
  engine::GameObject* SpawnObject(Key targetPoolName, const engine::Vec3& position);
  engine::GameObject* SpawnObject(Key targetPoolName, const engine::Vec3& position,
                                  const engine::Quat& rotation);

  // Takes a handed-out member back at once, or after `time` seconds of game time.
  void DestroyObject(Key poolName, engine::GameObject* targetObject);
  void DestroyObject(Key poolName, engine::GameObject* targetObject, float time);
  void DestroyAllObjects();
  void DestroyAllObjectsByPool(Key poolName);

  // The live pools in load order, to look at.
  const std::vector<PoolObjectClass>& Pools() const { return pools; }

  // The current level's world, under which members are handed out (none: the scene's root).
  void SetLevelWorld(engine::GameObject* world);
  // Takes back every handed-out member under the level's world, just before that world is destroyed.
  void TakeBackLevelMembers();

 private:
  PoolObjectClass* FindPool(Key poolName);
  void SpawnPoolObject(PoolObjectClass& pool, std::int32_t spawnCount);
  engine::GameObject* SpawnPoolObject(PoolObjectClass& pool);
  engine::GameObject* HandOut(Key targetPoolName);
  void PassiveToActive(PoolObjectClass& pool, engine::GameObject* targetObject);
  void ActiveToPassive(PoolObjectClass& pool, engine::GameObject* targetObject);
  engine::Routine DestroyObjectTimer(Key poolName, engine::Handle<engine::GameObject> targetObject,
                                     float time);

  std::vector<PoolObjectClass> pools;
  engine::Handle<engine::GameObject> _levelWorld;
};

}  // namespace Vandrel::Core::Pool
