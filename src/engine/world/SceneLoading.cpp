// The world's scene switching: LoadScene at once, LoadSceneAsync held back until allowed.

#include "engine/content/AssetStore.h"
#include "engine/world/World.h"

namespace engine {

namespace {
constexpr int kLoadAheadStepsPerFrame = 4;
}  // namespace

void World::DestroySceneObjects() {
  // Index loop: an OnDestroy may create objects, and those go too.
  for (std::size_t i = 0; i < registry_.objects().size(); ++i)
    if (auto& o = registry_.objects()[i]; o && o->alive() && !o->isTemplate() && !o->transform.parent())
      lifecycle_.DestroyObject(*o);
}

void World::LoadScene(std::string_view name) {
  std::shared_ptr<const PreparedScene> scene = assets_->ReadScene(name);
  DestroySceneObjects();
  activeScene_.clear();
  assets_->BuildScene(*scene);
  activeScene_ = std::string(name);
}

std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>(std::string(name));
  // Read now, so that a missing or malformed scene fails in the caller, while its scene still runs.
  load->scene_ = assets_->ReadScene(name);
  sceneLoads_.push_back(load);
  return load;
}

void World::ActivatePendingScene() {
  std::shared_ptr<AsyncSceneLoad> load = sceneLoads_.front();
  if (!load->allowSceneActivation) {
    // The frames it waits read and load the content its build and its start-up will load, so
    // that the switch finds it loaded. Nothing of the scene is made before it.
    if (!load->loadingAhead_) {
      load->loadingAhead_ = true;
      assets_->LoadAhead(load->scene_, std::move(load->alsoLoads));
    }
    // A few files a frame: the game scene's content takes about 85 steps of 0.05-0.2 ms (one of
    // 1.4 ms), and the bar fills in 55 frames at 60 frames a second, 27 at 30.
    for (int step = 0; step < kLoadAheadStepsPerFrame && assets_->LoadAheadStep(); ++step) {
    }
    return;
  }
  // Off the queue first: a scene that fails to build is not tried again every frame.
  sceneLoads_.erase(sceneLoads_.begin());
  std::shared_ptr<const PreparedScene> scene = std::move(load->scene_);
  DestroySceneObjects();
  activeScene_.clear();
  try {
    assets_->BuildScene(*scene);
  } catch (...) {
    assets_->DropLoadAhead();
    throw;
  }
  activeScene_ = load->sceneName_;
  load->done_ = true;
  RunStarts();
  // What was read and not loaded is not wanted.
  assets_->DropLoadAhead();
}

}  // namespace engine
