/*
 * Binds the names that content files use to the framework's C++ classes, in one global registry.
 * Components go in first, then the UI template's button methods, then the data assets. Content
 * matches on the strings, so a class can be renamed in C++ as long as its string here stays the
 * same.
 */
#include "framework/FrameworkTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/NavMeshData.h"
#include "framework/core/EventBrain.h"
#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/level/LevelData.h"
#include "framework/core/settings/GlobalSettings.h"
#include "framework/core/settings/LevelSettings.h"
#include "framework/core/settings/UISettings.h"
#include "framework/core/ui/UIBrain.h"
#include "framework/core/ui/UITemplate.h"
#include "framework/services/PoolBrain.h"
#include "framework/services/PoolObjectData.h"
#include "framework/services/SoundBrain.h"
#include "framework/services/SoundData.h"

namespace Vandrel::Core {

void RegisterFrameworkTypes() {
  // The engine's own classes are registered from here too, so one call covers both sets.
  engine::RegisterEngineTypes();
  auto& r = engine::TypeRegistry::Global();
  r.AddComponent<EventBrain>("EventBrain");
  r.AddComponent<GameBrain>("GameBrain");
  r.AddComponent<PrefsBrain>("PrefsBrain");
  // The string leaves out the namespace: Level::LevelBrain is plain "LevelBrain" to content, so
  // two classes with the same short name would need different strings.
  r.AddComponent<Level::LevelBrain>("LevelBrain");
  r.AddComponent<Sounds::SoundBrain>("SoundBrain");
  r.AddComponent<Pool::PoolBrain>("PoolBrain");
  r.AddComponent<UI::UIBrain>("UIBrain");

  r.AddComponent<UI::UITemplate>("UITemplate");
  // Binds a handler's name to its member pointer under UITemplate, so content can refer to it by
  // text.
  r.AddMethod<UI::UITemplate>("PauseButton", &UI::UITemplate::PauseButton);
  r.AddMethod<UI::UITemplate>("ResumeButton", &UI::UITemplate::ResumeButton);
  r.AddMethod<UI::UITemplate>("ExitButton", &UI::UITemplate::ExitButton);
  r.AddMethod<UI::UITemplate>("StartLevelButton", &UI::UITemplate::StartLevelButton);
  r.AddMethod<UI::UITemplate>("NextLevelButton", &UI::UITemplate::NextLevelButton);
  r.AddMethod<UI::UITemplate>("RestartButton", &UI::UITemplate::RestartButton);
  r.AddMethod<UI::UITemplate>("ToggleAudio", &UI::UITemplate::ToggleAudio);

  r.AddAsset<GlobalSettings>("GlobalSettings");
  r.AddAsset<UISettings>("UISettings");
  r.AddAsset<LevelSettings>("LevelSettings");
  r.AddAsset<Level::LevelData>("LevelData");
  r.AddAsset<Pool::PoolObjectData>("PoolObjectData");
  r.AddAsset<Sounds::SoundData>("SoundData");
}

}  // namespace Vandrel::Core
