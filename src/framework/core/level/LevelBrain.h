#pragma once
// Loads, reloads and advances levels. Exactly one copy of the current level's world is in the
// scene; every load destroys the previous copy first. Progress moves on only through here.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/GameObject.h"
#include "framework/base/Singleton.h"
#include "framework/core/EventBrain.h"
#include "framework/core/level/LevelData.h"
#include "framework/core/settings/LevelSettings.h"

namespace Vandrel::Core::Level {

// A level that asks for navigation data it does not have: a content fault. The load that met it
// is abandoned; the game goes on with the next frame.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelBrain : public Singleton<LevelBrain> {
 public:
  engine::Handle<LevelData> currentLevel;
  bool isLevelStarted = false;
  engine::Handle<engine::GameObject> currentLevelObject;

  EventBrain::LevelHandler OnLevelStarted;
  EventBrain::LevelHandler OnLevelBeforeInitialize;
  EventBrain::LevelHandler OnLevelInitialized;
  EventBrain::LevelHandler OnLevelBeforeDestroy;
  EventBrain::LevelHandler OnLevelDestroyed;

  // Loads the saved level without starting it.
  void InitializeBrain();
  // The content name of the level InitializeBrain will load, for a scene load to fetch ahead;
  // empty when the level list is missing, damaged or empty. Loads the level list; changes and logs
  // nothing else.
  static std::string StoredLevelName();
  void LoadSameLevel(bool loadSameLevel, bool start);
  // Advances the saved index (wrapping after the last level) and loads that level, not started.
  void LoadNextLevel();
  // Once per selected level: the gameplay state and the analytics Start event.
  void StartLevel();

 private:
  Core::LevelSettings* _LevelSettings() const;
  void SpawnAwakeLevel(std::int32_t levelId);
  void SetLevel(LevelData* targetLevel);
  LevelData* SetNextLevel();
  void InitializeLevel();
  void DestroyLevel();
};

}  // namespace Vandrel::Core::Level
