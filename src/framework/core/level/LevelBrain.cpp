/*
 * Turns the stored level index into a world copy in the scene and moves that index on. Each load
 * runs SetLevel, DestroyLevel and InitializeLevel in that order: the choice is recorded, the old
 * copy goes, the new one is made. The events raised along the way let the UI and others follow. A
 * load leaves the level unstarted; StartLevel then switches the game state and reports the start.
 * Missing managers or content end the call with an exception.
 */
#include "framework/core/level/LevelBrain.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/EventSink.h"
#include "engine/world/Instantiate.h"
#include "engine/world/NavMeshData.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/Required.h"
#include "framework/core/settings/GlobalSettingsHolder.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/services/PoolBrain.h"

namespace Vandrel::Core::Level {

namespace {
PrefsBrain& Prefs() {
  return Required(PrefsBrain::Instance(), "PrefsBrain");
}
}  // namespace

// A returned pointer is non-null and lists at least one level, so callers may use levels[0]
// without a check of their own.
Core::LevelSettings* LevelBrain::_LevelSettings() const {
  Core::LevelSettings* settings = GlobalSettingsHolder::LevelSettings();
  if (!settings) throw std::runtime_error("[LevelBrain] \"Level Settings\" is missing from the content");
  if (settings->Levels.empty()) throw std::runtime_error("[LevelBrain] \"Level Settings\" lists no level");
  return settings;
}

std::string LevelBrain::StoredLevelName() {
  Core::LevelSettings* settings = nullptr;
  try {
    settings = GlobalSettingsHolder::LevelSettings();
  } catch (const std::exception&) {
    // Damaged: the start-up meets it and reports it.
  }
  if (!settings || settings->Levels.empty()) return {};
  const char* key = PrefsBrain::KEY_LEVELINDEX;
  // The store is read directly, not through PrefsBrain, so this static method works before a scene
  // with managers exists.
  const std::int64_t index = engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key) : 0;
  // An index outside the list starts the first level (SpawnAwakeLevel says so in the log).
  const auto count = static_cast<std::int64_t>(settings->Levels.size());
  return settings->Levels[static_cast<std::size_t>(index >= 0 && index < count ? index : 0)].name();
}

void LevelBrain::InitializeBrain() {
  SpawnAwakeLevel(Prefs().LevelIndex());
}

void LevelBrain::SpawnAwakeLevel(std::int32_t levelId) {
  auto& levels = _LevelSettings()->Levels;
  // A stored index outside the list (the list was shortened by an update, say) starts the player
  // on the first level again, and the store is mended so that it names the level loaded.
  if (levelId < 0 || static_cast<std::size_t>(levelId) >= levels.size()) {
    engine::Debug::Log("[LevelBrain] Stored level index " + std::to_string(levelId) +
                       " is outside the level list; starting from the first level.");
    levelId = 0;
    Prefs().SetLevelIndex(0);
  }
  // The new level is selected before the old copy goes, so handlers of the destroy events already
  // see the new currentLevel.
  SetLevel(levels[static_cast<std::size_t>(levelId)].Get());
  DestroyLevel();
  InitializeLevel();
}

// Clearing the flag is what lets StartLevel run again, also when the same level is selected once
// more.
void LevelBrain::SetLevel(LevelData* targetLevel) {
  currentLevel = targetLevel;
  isLevelStarted = false;
}

// Stores the new index before the level is loaded. With 5 levels, index 3 becomes 4, and index 4
// wraps to 0 because 4 + 1 is not below 5. The sum is made in 64 bits, so even the largest stored
// index cannot overflow.
LevelData* LevelBrain::SetNextLevel() {
  auto& levels = _LevelSettings()->Levels;
  const auto count = static_cast<std::int64_t>(levels.size());
  const std::int64_t index = Prefs().LevelIndex();
  if (index + 1 < count && index + 1 >= 0) {
    Prefs().SetLevelIndex(static_cast<std::int32_t>(index + 1));
    return levels[static_cast<std::size_t>(index + 1)].Get();
  }
  Prefs().SetLevelIndex(0);
  return levels[0].Get();
}

void LevelBrain::InitializeLevel() {
  // Both checks that throw here come before the copy is made, so a level without a template leaves
  // no new object behind.
  LevelData* level = currentLevel.Get();
  if (!level) throw std::runtime_error("[LevelBrain] No level is selected");
  OnLevelBeforeInitialize.Raise();
  engine::GameObject* world = level->templateObject.Get();
  if (!world)
    throw std::runtime_error("[LevelBrain] Level has no world to copy. Level : " + level->levelName + " (" +
                             level->name + ".json: /templateObject)");
  currentLevelObject = engine::Instantiate(*world, engine::Vec3{}, engine::Quat::Identity());
  if (auto* pools = Pool::PoolBrain::Instance()) pools->SetLevelWorld(currentLevelObject.Get());
  if (level->useNavmesh) {
    if (!level->levelNavmesh)
      throw MissingReferenceException("[LevelBrain] Level Navmesh Data is Null. Level : " + level->levelName);
    // Old navigation data is removed first, so that only this level's data remains after the add.
    engine::NavMesh::RemoveAllNavMeshData();
    engine::NavMesh::AddNavMeshData(level->levelNavmesh.Get());
  }
  OnLevelInitialized.Raise();
}

// Does nothing, and raises no event, when there is no copy, as on the first load.
void LevelBrain::DestroyLevel() {
  engine::GameObject* copy = currentLevelObject.Get();
  if (!copy) return;
  // The pools take back what they handed out under it before anyone hears that it goes.
  if (auto* pools = Pool::PoolBrain::Instance()) pools->TakeBackLevelMembers();
  OnLevelBeforeDestroy.Raise();
  // The copy must be gone before InitializeLevel makes the next one. The handle is read again
  // because handlers have run since the first look.
  engine::DestroyImmediate(currentLevelObject.Get());
  OnLevelDestroyed.Raise();
}

void LevelBrain::LoadNextLevel() {
  LevelData* next = SetNextLevel();
  if (!next) return;
  // The number counts up only when the level being left is of type Id, so this has to look at
  // currentLevel before SetLevel replaces it. It is also stored before InitializeLevel, whose last
  // event makes the UI read it for the title. At the top, 999999 + 1 is cut back to 999999.
  if (LevelData* left = currentLevel.Get(); left && left->levelNameType == Enum::Enum_LevelType::Id)
    Prefs().SetLevelNumber(std::min(Prefs().LevelNumber() + 1, PrefsBrain::kHighestLevelNumber));
  SetLevel(next);
  DestroyLevel();
  InitializeLevel();
}

// With loadSameLevel false the world copy stays as it is and the level merely counts as not
// started.
void LevelBrain::LoadSameLevel(bool loadSameLevel, bool start) {
  SetLevel(currentLevel.Get());
  if (loadSameLevel) {
    DestroyLevel();
    InitializeLevel();
  }
  if (start) StartLevel();
}

void LevelBrain::StartLevel() {
  if (isLevelStarted) return;
  Required(GameBrain::Instance(), "GameBrain").SetState(States::GamePlayState::Instance.get());
  // Set after the state switch, so a missing GameBrain leaves the level unstarted, and before the
  // event, so a handler that calls StartLevel again returns at once.
  isLevelStarted = true;
  engine::Analytics::NewProgressionEvent(engine::ProgressionStatus::Start,
                                         "Level_" + std::to_string(Prefs().LevelNumber()));
  OnLevelStarted.Raise();
}

}  // namespace Vandrel::Core::Level
