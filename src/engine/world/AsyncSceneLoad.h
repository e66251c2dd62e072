#pragma once
// The handle of a scene load in the background (World::LoadSceneAsync). The scene's file is read
// when the load starts; while activation is held back, each frame it waits reads or loads a few of
// the content files its build and start-up will load (AssetStore::LoadAhead), and its progress
// rises from 0 with that work to 0.9 once all of it is done (it never falls back). Once activation
// is allowed, the scene replaces the current one when the next frame begins, and only then is the
// load done, with progress 1.

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PreparedScene;

class AsyncSceneLoad {
 public:
  // Progress of a load that is complete but not yet activated.
  static constexpr float kLoadedProgress = 0.9f;

  explicit AsyncSceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  // Whether the scene may take over; set it false to hold the switch back.
  bool allowSceneActivation = true;
  // What the scene's start-up will load by name (content names, or folders ending in "/" as
  // LoadAll takes them), loaded too while the switch is held back. Set before the first frame
  // that waits; a name the start-up turns out not to need costs only its load.
  std::vector<std::string> alsoLoads;

  float progress() const { return done_ ? 1.0f : kLoadedProgress * loaded_; }
  bool isDone() const { return done_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class World;
  std::string sceneName_;
  std::shared_ptr<const PreparedScene> scene_;
  bool loadingAhead_ = false;
  bool done_ = false;
  float loaded_ = 0;  // of the work ahead
};

}  // namespace engine
