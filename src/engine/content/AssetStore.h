#pragma once
// Loads content from the content root: data assets and templates by name, data assets by folder.
// A name is a path under the root without its ".json" ("UI Settings", "Prefabs/Egg 1") and
// resolves only inside the root. Each asset is loaded once and then handed out from the cache.
// The file format is described in ObjectFileBuilder.h. Bad content throws ContentError; a world with an
// empty content root has no content at all.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/ContentError.h"

namespace engine {

class SceneHost;
class GameObject;
struct PreparedScene;

class AssetStore {
 public:
  AssetStore(SceneHost& world, std::string root);
  ~AssetStore();

  // The data asset of that name, or none when there is no such file. A file that exists but does
  // not parse, or names an unknown type or field, is a ContentError.
  Asset* Load(std::string_view name);
  // Every data asset directly inside the folder, in file-name order; none for a missing folder.
  std::vector<Asset*> LoadAll(std::string_view folder);
  // The template object of that name, or none when there is no such file.
  GameObject* LoadTemplate(std::string_view name);
  // A content file of plain JSON that no class of the engine reads (a clip's recipe), by name,
  // parsed, with this run's overrides applied, and kept for the next call; none when there is no
  // such file. A file that does not parse, or is not a JSON object, is a ContentError.
  const nlohmann::json* LoadDocument(std::string_view name);
  // Drops a loaded asset and frees it at once; handles to it read none and the next Load reads
  // the file again.
  void Unload(Asset* asset);
  // Adds the objects of "Scenes/<name>.json" to the world; creation callbacks run once all of them
  // exist, in file order. A failed load leaves nothing of the file behind. See ObjectFileBuilder.h.
  void LoadScene(std::string_view name);
  // The same in two steps, for a load in the background: the file is read and checked now (a
  // missing or malformed scene throws here) and its objects are built later.
  std::shared_ptr<const PreparedScene> ReadScene(std::string_view name);
  void BuildScene(const PreparedScene& scene);
  // The objects of a read scene as templates (never part of a frame) and their roots in file
  // order, for a harness that plays the scene many times: World::InstantiateAll builds it again
  // from them, creation callbacks and all, for a fraction of the cost of reading the file.
  std::vector<GameObject*> BuildSceneTemplates(const PreparedScene& scene);

  // Loading ahead, for a scene that waits to take over: the content its build will load at once
  // (the templates and data assets its objects name, and theirs in turn), and then what its
  // start-up will load by name (`alsoLoads`: content names, or folders ending in "/" for what
  // LoadAll loads), are read a file a step, then loaded a file a step, so that the switch finds
  // them loaded. Each file is built as the scene's build would have built it; a name held for
  // later (an AssetRef) is not followed. Nothing the scene does is changed: only the ids of the
  // content loaded ahead and of the objects made after it differ. A file that is missing or bad
  // is left for the load that asks for it to report, as it would have. A new call forgets the
  // previous one.
  void LoadAhead(std::shared_ptr<const PreparedScene> scene, std::vector<std::string> alsoLoads = {});
  // Does the next step; false once there is nothing left to do.
  bool LoadAheadStep();
  // How much of it is done, 0 to 1: the scene's walk, each file met read and then loaded. Files
  // are met as the ones before them are read, so until the last is read the share is an estimate,
  // and it may fall back a little when a file names many new ones.
  double LoadAheadProgress() const;
  // Forgets whatever was read ahead and not taken (what was loaded stays loaded).
  void DropLoadAhead();
  // How many files read ahead wait to be taken, for tests.
  std::size_t readAheadCount() const;

  // Before that file is loaded: replace one value of a content file ("Tables/ZorbitData.json"),
  // addressed by a JSON pointer, for this run only. `jsonValue` is JSON text. The leaf may be new;
  // its parent must exist in the file.
  void SetOverride(std::string_view file, std::string_view pointer, std::string_view jsonValue);

  // How many times a file has been read for a load (from disk, or taken from what was read
  // ahead), by content name ("Scenes/SampleScene" for a scene), for tests of the cache.
  std::size_t readCount(std::string_view name) const;

  const std::string& root() const { return root_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string root_;
};

// Checks a run's content changes and its first scene against the files under a content root
// before anything is loaded or stored, so a bad change is found at its own line, not at boot.
class ContentPreflight {
 public:
  explicit ContentPreflight(std::string root);
  ~ContentPreflight();
  // The same checks as AssetStore::SetOverride and the load that applies it, in the order given;
  // a ContentError names the file and the pointer.
  void Override(std::string_view file, std::string_view pointer, std::string_view jsonValue);
  // A ContentError unless "Scenes/<name>.json" is a file inside the root.
  void Scene(std::string_view name) const;

 private:
  std::string root_;
  std::map<std::string, nlohmann::json, std::less<>> docs_;
};

}  // namespace engine
