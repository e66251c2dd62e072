#include "game/screen/SceneLoader.h"

#include <cmath>
#include <memory>
#include <string>

#include "framework/core/level/LevelBrain.h"

#include "engine/world/AsyncSceneLoad.h"
#include "engine/world/World.h"

void SceneLoader::Awake() {
  StartRoutine(LoadScene());
}

void SceneLoader::SetFill(float amount) {
  // A scene without its bar still loads; there is only nothing to show.
  if (engine::Image* bar = targetFillImage.Get()) bar->SetFillAmount(amount);
}

engine::Routine SceneLoader::LoadScene() {
  SetFill(0);
  std::shared_ptr<engine::AsyncSceneLoad> operation = engine::World::Current().LoadSceneAsync(kTargetScene);
  operation->allowSceneActivation = false;
  // What the game scene's start-up loads by name, so that the bar's frames load it too: the
  // settings, the sounds and pools, and the level the stored progress starts on.
  operation->alsoLoads = {"Global Settings", "UI Settings", "Level Settings", "Sounds/SoundDatas/",
                          "PoolObject/Datas/"};
  if (std::string level = Vandrel::Core::Level::LevelBrain::StoredLevelName(); !level.empty())
    operation->alsoLoads.push_back(std::move(level));
  float shownProgress = 0;
  while (true) {
    if (operation->isDone()) co_return;
    // Up to the switch's 0.9 in no less than the shortest fill (none: at once).
    const float rate = shortestFill > 0 ? engine::AsyncSceneLoad::kLoadedProgress / shortestFill : 1e9f;
    const float step = static_cast<float>(engine::Time::deltaTime()) * rate;
    const float progress = operation->progress();
    // Lands exactly on the load's progress when a frame covers the rest of the gap, never past it.
    if (std::abs(progress - shownProgress) <= step)
      shownProgress = progress;
    else
      shownProgress += progress >= shownProgress ? step : -step;
    SetFill(shownProgress);
    // 0.9 is where a held-back load stops, so the bar shows full from there on.
    if (shownProgress >= 0.9f) {
      SetFill(1);
      operation->allowSceneActivation = true;
    }
    co_await engine::NextFrame{};
  }
}
