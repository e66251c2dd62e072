#pragma once
// Builds scene objects from content. Private to the engine layer (it speaks JSON); the game loads
// through AssetStore and Resources.
//
// The content format. A content name is a path under the content root without ".json"
// ("UI Settings", "Prefabs/Egg 1"); absolute paths, "." and "..", empty segments, backslashes and
// NUL are refused, so a name never reaches outside the root. Every file is a JSON object with a
// "type":
//   data asset  {"type": "UISettings", ...its fields at top level}    type from TypeRegistry::AddAsset
//   template    {"type": "Template", "object": OBJECT}
//   scene       {"type": "Scene", "objects": [OBJECT, ...]}           under Scenes/
//   OBJECT      {"name": "GameBrain", "tag": "Untagged", "layer": 0, "active": true,
//                "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees), "scale": [x, y, z],
//                "components": [COMPONENT, ...], "children": [OBJECT, ...]}   all but "name" optional
//   COMPONENT   {"type": "GameBrain", "enabled": true, ...its fields}  type from TypeRegistry::AddComponent
// Field values: int (32-bit), float, bool, string, Vec2/Vec3 [x, y(, z)], rotation [ex, ey, ez],
// colour [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)", enum by member name or by a member's value,
// record as an object, list as an array. A field left out keeps its constructor's default; a key
// that names no field is an error. A reference is null (none), a "/"-separated path of object names
// in the same file starting at a top-level object ("UI/Canvas/Pause Panel"; in a template, at the
// template's root), or {"asset": "Prefabs/Egg 1"} for a data asset or a template's root.
// Errors are ContentErrors naming the file, the JSON pointer of the value and what is wrong.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/JsonFieldReader.h"

namespace engine {

class SceneHost;
class GameObject;
class Component;

// Looks up a data asset or template root by content name for {"asset": ...} references.
using ContentLookup = std::function<Object*(std::string_view name)>;

// The objects of one scene or template file, built in two passes: Construct makes every object
// and component (defaults from constructors), Fill then reads every component's fields, so a
// reference may name any object of the file, before or after its own.
class ObjectFileBuilder final : public RefResolver {
 public:
  ObjectFileBuilder(SceneHost& world, std::string file, bool templates, ContentLookup content);

  // One OBJECT (and its children) found at `pointer`; a top-level one when `parent` is none.
  GameObject* Construct(const nlohmann::json& object, const std::string& pointer,
                        GameObject* parent = nullptr);
  void Fill();
  // A scene that holds cameras has one tagged "MainCamera", or it is a ContentError at the first
  // camera's object's "/tag".
  void CheckMainCamera() const;
  // Takes back everything constructed, at once, after a failure.
  void DestroyAll();

  const std::vector<GameObject*>& roots() const { return roots_; }

  Object* FindObject(std::string_view path) override;
  Object* FindContent(std::string_view name) override;

 private:
  struct Pending {
    Component* component;
    const nlohmann::json* node;
    std::string pointer;
    std::string type;
  };
  void AddComponent(GameObject& owner, const nlohmann::json& node, const std::string& pointer);

  SceneHost& world_;
  std::string file_;
  bool templates_;
  ContentLookup content_;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::vector<std::pair<GameObject*, std::string>> cameras_;  // each camera's object and its pointer
};

// Reads a parsed scene file into the world: every object and component is constructed and filled
// before any creation callback runs, and the callbacks then run in file order. On failure nothing
// of the file is left behind and no callback of it has run: what was built is destroyed before the
// batch closes.
void LoadSceneObjects(SceneHost& world, const nlohmann::json& scene, const std::string& file,
                      ContentLookup content);

// The same objects as template objects, with no callbacks; their roots in file order.
std::vector<GameObject*> LoadSceneTemplates(SceneHost& world, const nlohmann::json& scene,
                                            const std::string& file, ContentLookup content);

// Checks a parsed template file and builds its hierarchy as template objects. `built` hears of the
// root before any field is read, so the caller can cache it and the template may refer to itself.
GameObject* LoadTemplateObject(SceneHost& world, const nlohmann::json& doc, const std::string& file,
                               ContentLookup content, const std::function<void(GameObject*)>& built);

}  // namespace engine
