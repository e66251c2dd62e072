/*
 * Turns parsed JSON into scene or template objects in two passes. The Load functions check a
 * file's top-level keys and drive a builder: Construct recurses through the children, creates each
 * component with its defaults and queues it, and Fill later reads the queued fields, resolving
 * references by way of FindObject and FindContent. The queue holds pointers into the caller's
 * JSON, so that document must stay alive and unchanged until Fill is done. An exception while
 * building leads to DestroyAll, which works from the list of top-level objects.
 */
#include "engine/content/ObjectFileBuilder.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/ContentChecked.h"
#include "engine/core/ContentError.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

using nlohmann::json;

namespace {

// Reports a misspelt key instead of ignoring it. The key is escaped because a slash inside it
// would otherwise read as a separator in the JSON pointer.
void CheckKeys(const json& doc, const std::string& file, std::initializer_list<std::string_view> allowed,
               const char* what) {
  for (const auto& [key, value] : doc.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw ContentError(file, "/" + EscapePointerToken(key), "unknown key \"" + key + "\" of " + what);
}

// An optional array under `key`; null when the key is left out.
const json* ArrayAt(const json& node, const char* key, const std::string& file, const std::string& pointer) {
  auto it = node.find(key);
  if (it == node.end()) return nullptr;
  // An explicit null counts as present, so it is an error here and not the same as leaving the key
  // out.
  if (!it->is_array())
    throw ContentError(file, pointer + "/" + key, "expected an array, got " + DescribeJson(*it));
  return &*it;
}

}  // namespace

ObjectFileBuilder::ObjectFileBuilder(SceneHost& world, std::string file, bool templates,
                                     ContentLookup content)
    : world_(world), file_(std::move(file)), templates_(templates), content_(std::move(content)) {}

// Each level extends the pointer before it recurses, so a fault in the third child of the first
// scene object is reported under "/objects/0/children/2".
GameObject* ObjectFileBuilder::Construct(const json& object, const std::string& pointer, GameObject* parent) {
  if (!object.is_object())
    throw ContentError(file_, pointer, "expected an object, got " + DescribeJson(object));
  auto nameIt = object.find("name");
  if (nameIt == object.end()) throw ContentError(file_, pointer, "an object needs a \"name\"");
  if (!nameIt->is_string())
    throw ContentError(file_, pointer + "/name", "expected a string, got " + DescribeJson(*nameIt));
  const std::string& name = nameIt->get_ref<const std::string&>();

  GameObject* go = templates_ ? world_.CreateTemplate(name, parent) : world_.CreateObject(name, parent);
  // Listed at once, so that a failure further down still finds it to take back.
  if (!parent) roots_.push_back(go);

  // These start at the defaults for keys left out, and position and scale reach the transform only
  // after their range check.
  bool active = true;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  JsonFieldReader reader(file_, *this);
  // The listed keys are handled by this function itself; naming them keeps the reader from
  // rejecting them as unknown fields.
  reader.Read(object, pointer, "object \"" + name + "\"", {"name", "components", "children"},
              [&](FieldVisitor& f) {
                f("tag", go->tag);
                f("layer", go->layer);
                f("active", active);
                f("position", position);
                f("rotation", rotation);
                f("scale", scale);
              });
  if (go->layer < 0 || go->layer > 31)
    throw ContentError(file_, pointer + "/layer",
                       "layer " + std::to_string(go->layer) + " is not between 0 and 31");
  // CheckExtent knows neither the file nor the object, so its error is rebuilt with both:
  // "/position/1" becomes "/objects/0/position/1" for the first object of a scene.
  try {
    CheckExtent({position.x, position.y, position.z}, kContentExtent, false, "/position", "a position");
    CheckExtent({scale.x, scale.y, scale.z}, kContentExtent, false, "/scale", "a scale");
  } catch (const ContentError& e) {
    throw ContentError(file_, pointer + e.pointer(), e.detail());
  }
  go->transform.localPosition = position;
  go->transform.localRotation = rotation;
  go->transform.localScale = scale;
  go->SetActive(active);

  if (const json* components = ArrayAt(object, "components", file_, pointer))
    for (std::size_t i = 0; i < components->size(); ++i)
      AddComponent(*go, (*components)[i], pointer + "/components/" + std::to_string(i));
  if (const json* children = ArrayAt(object, "children", file_, pointer))
    for (std::size_t i = 0; i < children->size(); ++i)
      Construct((*children)[i], pointer + "/children/" + std::to_string(i), go);
  return go;
}

// Creates the component and attaches it, but reads just "type" and "enabled". Its other fields
// wait for Fill, since they may refer to objects not constructed yet.
void ObjectFileBuilder::AddComponent(GameObject& owner, const json& node, const std::string& pointer) {
  if (!node.is_object()) throw ContentError(file_, pointer, "expected an object, got " + DescribeJson(node));
  auto typeIt = node.find("type");
  if (typeIt == node.end()) throw ContentError(file_, pointer, "a component needs a \"type\"");
  if (!typeIt->is_string())
    throw ContentError(file_, pointer + "/type", "expected a string, got " + DescribeJson(*typeIt));
  const std::string& type = typeIt->get_ref<const std::string&>();
  const ComponentType* t = TypeRegistry::Global().FindComponent(type);
  if (!t) throw ContentError(file_, pointer + "/type", "unknown component type \"" + type + "\"");
  bool enabled = true;
  if (auto it = node.find("enabled"); it != node.end()) {
    if (!it->is_boolean())
      throw ContentError(file_, pointer + "/enabled", "expected true or false, got " + DescribeJson(*it));
    enabled = it->get<bool>();
  }
  // Cuts the component's part off the pointer, so "/objects/2/components/0" is kept as
  // "/objects/2", to which CheckMainCamera can add "/tag".
  if (type == "Camera") cameras_.push_back({&owner, pointer.substr(0, pointer.rfind("/components/"))});
  std::unique_ptr<Component> c = t->create();
  c->SetEnabled(enabled);
  // Ownership moves to the world in the next call, so the plain pointer that Fill needs is taken
  // first.
  Component* raw = c.get();
  world_.AttachComponent(owner, std::move(c));
  pending_.push_back({raw, &node, pointer, type});
}

// Runs after every Construct call of the file. Components are filled in the order they were
// queued: an object's own components come before those of its children.
void ObjectFileBuilder::Fill() {
  JsonFieldReader reader(file_, *this);
  for (const Pending& p : pending_) {
    Component* c = p.component;
    reader.Read(*p.node, p.pointer, p.type, {"type", "enabled"}, [c](FieldVisitor& v) { c->Fields(v); });
    // The check is optional for a component type. It runs straight after that component's own
    // fields are read, when components later in the queue still hold their defaults.
    if (const auto* checked = dynamic_cast<const ContentChecked*>(c)) {
      try {
        checked->CheckContent();
      } catch (const ContentError& e) {
        throw ContentError(file_, p.pointer + e.pointer(), e.detail());
      }
    }
  }
  // The entries are dropped once read, so a second call would not fill the same components again.
  pending_.clear();
}

// Works from the cameras that AddComponent noted, and one tagged object is enough, whether or not
// it is active. With no cameras at all there is nothing to check.
void ObjectFileBuilder::CheckMainCamera() const {
  if (cameras_.empty()) return;
  for (const auto& [owner, pointer] : cameras_)
    if (owner->tag == "MainCamera") return;
  // The board is aimed at and drawn through the main camera: without one, every tap misses.
  throw ContentError(file_, cameras_.front().second + "/tag",
                     "none of the scene's cameras is tagged \"MainCamera\"; the first one's object is \"" +
                         cameras_.front().first->name + "\"");
}

// Drops the queue first, as its component pointers are about to dangle, then destroys the
// top-level objects from last to first. Children are not listed and go by way of their root.
void ObjectFileBuilder::DestroyAll() {
  pending_.clear();
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.DestroyImmediate(*it);
  roots_.clear();
}

// Splits the path at its first slash: "UI/Canvas/Pause Panel" looks for a root named "UI" and asks
// its transform for "Canvas/Pause Panel". Empty paths and empty segments give null.
Object* ObjectFileBuilder::FindObject(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
    return nullptr;
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  // The first of equal names wins, as Transform::Find does for children.
  for (GameObject* root : roots_) {
    if (!root->alive() || root->name != head) continue;
    if (slash == std::string_view::npos) return root;
    Transform* t = root->transform.Find(path.substr(slash + 1));
    // The search ends with the first matching root, even if the rest of the path is not found
    // under it; a later root of the same name is not tried.
    return t ? &t->gameObject() : nullptr;
  }
  return nullptr;
}

// A builder made without a lookup function finds no content, so the result is null.
Object* ObjectFileBuilder::FindContent(std::string_view name) {
  return content_ ? content_(name) : nullptr;
}

namespace {

// Every object of a scene's list, then their fields, so that references between them resolve.
void BuildAll(ObjectFileBuilder& builder, const json* objects) {
  if (objects)
    for (std::size_t i = 0; i < objects->size(); ++i)
      builder.Construct((*objects)[i], "/objects/" + std::to_string(i));
  builder.Fill();
  builder.CheckMainCamera();
}

}  // namespace

// The key and array checks come before the batch opens, so a file they refuse has not touched the
// world.
void LoadSceneObjects(SceneHost& world, const json& scene, const std::string& file, ContentLookup content) {
  CheckKeys(scene, file, {"type", "objects"}, "a scene file");
  const json* objects = ArrayAt(scene, "objects", file, "");
  ObjectFileBuilder builder(world, file, false, std::move(content));
  world.BeginBatch();
  try {
    BuildAll(builder, objects);
  } catch (...) {
    // Nothing has awoken yet inside the batch, so destroying now runs no callback of the file.
    builder.DestroyAll();
    world.EndBatch();
    throw;
  }
  // This stands outside the try block, so an exception thrown while the batch closes does not lead
  // to DestroyAll.
  world.EndBatch();
}

std::vector<GameObject*> LoadSceneTemplates(SceneHost& world, const json& scene, const std::string& file,
                                            ContentLookup content) {
  CheckKeys(scene, file, {"type", "objects"}, "a scene file");
  const json* objects = ArrayAt(scene, "objects", file, "");
  ObjectFileBuilder builder(world, file, true, std::move(content));
  try {
    BuildAll(builder, objects);
  } catch (...) {
    builder.DestroyAll();
    throw;
  }
  // The list is copied into the result, since the builder and its own list end with this function.
  return builder.roots();
}

GameObject* LoadTemplateObject(SceneHost& world, const json& doc, const std::string& file,
                               ContentLookup content, const std::function<void(GameObject*)>& built) {
  CheckKeys(doc, file, {"type", "object"}, "a template file");
  auto it = doc.find("object");
  if (it == doc.end()) throw ContentError(file, "", "a template needs an \"object\"");
  ObjectFileBuilder builder(world, file, true, std::move(content));
  try {
    GameObject* root = builder.Construct(*it, "/object");
    // Called between the two passes: the hierarchy is complete, but the component fields still
    // hold their defaults.
    if (built) built(root);
    builder.Fill();
    return root;
  } catch (...) {
    builder.DestroyAll();
    throw;
  }
}

}  // namespace engine
