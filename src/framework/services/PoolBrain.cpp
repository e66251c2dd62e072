/*
 * Each live member is in one of its pool's two lists, and PassiveToActive and ActiveToPassive are
 * the steps that move it between them. A keyed call goes through FindPool, which also drops
 * destroyed members, then to HandOut for a hand-out or to ActiveToPassive for a return.
 * InitializeBrain has to run first, since until then there are no pools and a keyed call throws.
 * The world given to SetLevelWorld decides where members hang when handed out and which ones
 * TakeBackLevelMembers collects.
 */
#include "framework/services/PoolBrain.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/EnumText.h"
#include "engine/world/Instantiate.h"
#include "engine/world/Resources.h"

namespace Vandrel::Core::Pool {

namespace {

using engine::GameObject;
using Members = std::vector<engine::Handle<GameObject>>;

const std::string kNoPool = "[PoolBrain] Target Pool cant find with name : ";
const std::string kFull = "[PoolBrain] Target pool alredy reached full capacity : ";
const std::string kNotActive = "[PoolBrain] Target Object is not in this pools active list : ";
const std::string kNotInPool = "[PoolBrain] TargetObject is not in this pool. : ";
const std::string kNoTemplate = "[PoolBrain] Target pool has no template object : ";

// Members destroyed by anything but the pool read none; they are dropped before every use.
void Prune(PoolObjectClass& pool) {
  // erase_if keeps the order of the rest, so the longest-resting member stays at the front.
  auto dead = [](const engine::Handle<GameObject>& h) { return !h; };
  std::erase_if(pool.activeObjects, dead);
  std::erase_if(pool.passiveObjects, dead);
}

// A null target must not match: a handle whose object is gone also reads null, and would otherwise
// be found as if it were the target.
Members::iterator Find(Members& list, const GameObject* target) {
  if (!target) return list.end();
  return std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.Get() == target; });
}

std::string PoolName(const PoolObjectClass& pool) {
  return pool.data ? pool.data->poolName : std::string();
}

// Starts at the member's parent and climbs, so any depth counts, but the root is not under itself.
bool IsUnder(const GameObject& member, const GameObject& root) {
  for (const engine::Transform* t = member.transform.parent(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

}  // namespace

void PoolBrain::InitializeBrain() {
  std::vector<PoolObjectData*> definitions = engine::Resources::LoadAll<PoolObjectData>("PoolObject/Datas/");
  if (definitions.empty()) {
    gameObject().SetActive(false);
    return;
  }
  for (PoolObjectData* definition : definitions) {
    PoolObjectClass pool;
    pool.data = definition;
    // A definition without a template still becomes a pool, so a later hand-out reports the absent
    // template and not an unknown name. A spawnCount of 0 or less makes no members here.
    if (!definition->templateObject)
      engine::Debug::LogError(kNoTemplate + definition->poolName + " (" + definition->name +
                              ".json: /templateObject)");
    else if (definition->spawnCount > 0)
      SpawnPoolObject(pool, definition->spawnCount);
    pools.push_back(std::move(pool));
  }
}

void PoolBrain::SetLevelWorld(GameObject* world) {
  _levelWorld = world;
}

// With two pools of one name the first loaded answers and the second cannot be reached by key. The
// pointer is into `pools`, so it holds until that vector grows, which happens in InitializeBrain.
PoolObjectClass* PoolBrain::FindPool(Key poolName) {
  const std::string text = engine::EnumText(poolName);
  for (PoolObjectClass& pool : pools) {
    const PoolObjectData* d = pool.data.Get();
    if (d && !d->poolName.empty() && d->poolName == text) {
      Prune(pool);
      return &pool;
    }
  }
  return nullptr;
}

void PoolBrain::SpawnPoolObject(PoolObjectClass& pool, std::int32_t spawnCount) {
  for (std::int32_t i = 0; i < spawnCount; ++i) SpawnPoolObject(pool)->SetActive(false);
}

// The caller must have tested the template. Nothing here deactivates the copy: the start-up loop
// does that itself, while HandOut passes it straight on to PassiveToActive.
GameObject* PoolBrain::SpawnPoolObject(PoolObjectClass& pool) {
  GameObject* copy = engine::Instantiate(*pool.data->templateObject, &transform());
  pool.passiveObjects.emplace_back(copy);
  return copy;
}

GameObject* PoolBrain::HandOut(Key targetPoolName) {
  PoolObjectClass* pool = FindPool(targetPoolName);
  if (!pool) throw MissingMemberException(kNoPool + engine::EnumText(targetPoolName));
  GameObject* member = nullptr;
  // Resting members go first, so the bound is tested when none is left. With spawnCount 5 and a
  // limit of 3, five are made and all five can be out at once; the sixth request finds 5 >= 3 and
  // throws.
  if (!pool->passiveObjects.empty()) {
    member = pool->passiveObjects.front().Get();
  } else if (!pool->IsFullCapacity()) {
    if (!pool->data->templateObject)
      throw MissingMemberException(kNoTemplate + engine::EnumText(targetPoolName) + " (" + pool->data->name +
                                   ".json: /templateObject)");
    member = SpawnPoolObject(*pool);
  } else {
    throw MissingMemberException(kFull + engine::EnumText(targetPoolName));
  }
  PassiveToActive(*pool, member);
  return member;
}

GameObject* PoolBrain::SpawnObject(Key targetPoolName) {
  return HandOut(targetPoolName);
}

GameObject* PoolBrain::SpawnObject(Key targetPoolName, engine::Transform* parent) {
  GameObject* member = HandOut(targetPoolName);
  member->transform.SetParent(parent, true);
  return member;
}

// OnSpawned has run inside HandOut by now, so it sees the member before `position` is applied.
GameObject* PoolBrain::SpawnObject(Key targetPoolName, const engine::Vec3& position) {
  GameObject* member = HandOut(targetPoolName);
  member->transform.SetPosition(position);
  return member;
}

GameObject* PoolBrain::SpawnObject(Key targetPoolName, const engine::Vec3& position,
                                   const engine::Quat& rotation) {
  GameObject* member = HandOut(targetPoolName);
  member->transform.SetPosition(position);
  member->transform.SetRotation(rotation);
  return member;
}

void PoolBrain::PassiveToActive(PoolObjectClass& pool, GameObject* targetObject) {
  auto at = Find(pool.passiveObjects, targetObject);
  if (at == pool.passiveObjects.end()) throw MissingMemberException(kNotInPool + PoolName(pool));
  pool.passiveObjects.erase(at);
  // Listed as active before it is switched on, so an OnSpawned that returns the member at once
  // finds it where DestroyObject looks.
  pool.activeObjects.emplace_back(targetObject);
  // Before the level manager has made a world there is nothing to hang it under but the scene.
  GameObject* level = _levelWorld.Get();
  targetObject->transform.SetParent(level ? &level->transform : nullptr, true);
  targetObject->SetActive(true);
  if (auto* poolable = targetObject->GetComponent<IPoolable>()) poolable->OnSpawned();
}

void PoolBrain::ActiveToPassive(PoolObjectClass& pool, GameObject* targetObject) {
  auto at = Find(pool.activeObjects, targetObject);
  if (at == pool.activeObjects.end()) throw MissingMemberException(kNotInPool + PoolName(pool));
  pool.activeObjects.erase(at);
  // Returned members queue at the back: with A and B resting, a returned C is handed out after
  // both.
  pool.passiveObjects.emplace_back(targetObject);
  engine::Transform& t = targetObject->transform;
  t.SetParent(&transform(), true);
  t.localPosition = {};
  if (const GameObject* original = pool.data ? pool.data->templateObject.Get() : nullptr) {
    // SetParent kept the world placement, so the turn and scale the member took on in play are
    // undone here from the template. If the template is gone they stay as they are.
    t.SetRotation(original->transform.rotation());
    t.localScale = original->transform.localScale;
  }
  if (auto* poolable = targetObject->GetComponent<IPoolable>()) poolable->OnPooled();
  targetObject->SetActive(false);
}

void PoolBrain::DestroyObject(Key poolName, GameObject* targetObject) {
  PoolObjectClass* pool = FindPool(poolName);
  if (!pool) throw MissingMemberException(kNoPool + engine::EnumText(poolName));
  // Tested here so the caller gets MissingFieldException; ActiveToPassive alone would raise
  // MissingMemberException for the same mistake. A null target fails here too.
  if (Find(pool->activeObjects, targetObject) == pool->activeObjects.end())
    throw MissingFieldException(kNotActive + engine::EnumText(poolName));
  ActiveToPassive(*pool, targetObject);
}

void PoolBrain::DestroyObject(Key poolName, GameObject* targetObject, float time) {
  PoolObjectClass* pool = FindPool(poolName);
  if (!pool) throw MissingMemberException(kNoPool + engine::EnumText(poolName));
  if (Find(pool->activeObjects, targetObject) == pool->activeObjects.end())
    throw MissingFieldException(kNotActive + engine::EnumText(poolName));
  StartRoutine(DestroyObjectTimer(poolName, targetObject, time));
}

engine::Routine PoolBrain::DestroyObjectTimer(Key poolName, engine::Handle<GameObject> targetObject,
                                              float time) {
  co_await engine::Wait{time};
  // Tested again: the member may have been returned, or destroyed, while the routine waited.
  DestroyObject(poolName, targetObject.Get());
}

void PoolBrain::DestroyAllObjects() {
  for (PoolObjectClass& pool : pools) {
    Prune(pool);
    // A copy, because ActiveToPassive erases from activeObjects while the loop runs.
    const Members handedOut = pool.activeObjects;
    for (const auto& member : handedOut) ActiveToPassive(pool, member.Get());
  }
}

void PoolBrain::DestroyAllObjectsByPool(Key poolName) {
  PoolObjectClass* pool = FindPool(poolName);
  if (!pool) throw MissingMemberException(kNoPool + engine::EnumText(poolName));
  const Members handedOut = pool->activeObjects;
  for (const auto& member : handedOut) ActiveToPassive(*pool, member.Get());
}

void PoolBrain::TakeBackLevelMembers() {
  GameObject* level = _levelWorld.Get();
  if (!level) return;
  // Chosen before any goes back: a member hung under another member leaves the level with it.
  std::vector<std::pair<PoolObjectClass*, engine::Handle<GameObject>>> doomed;
  for (PoolObjectClass& pool : pools) {
    Prune(pool);
    for (const auto& member : pool.activeObjects)
      if (IsUnder(*member, *level)) doomed.emplace_back(&pool, member);
  }
  for (auto& [pool, member] : doomed) ActiveToPassive(*pool, member.Get());
}

}  // namespace Vandrel::Core::Pool
