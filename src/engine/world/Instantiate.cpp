/*
 * Copies object trees within the world. The originals are checked first, then CopyObject clones
 * objects and components recursively while a CopyMap records each original with its copy, and last
 * a Remapper turns references among the originals into references among the copies. Copy does this
 * for the four Instantiate overloads; InstantiateAll does it for several roots sharing one map.
 * The work runs inside a batch, and a failure during it destroys the copies made so far before the
 * batch ends and the exception goes on.
 */
#include "engine/world/Instantiate.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Originals and their copies, and the copied components in creation order.
struct World::CopyMap {
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::vector<Component*> components;
  GameObject* root = nullptr;  // known from the first object on, for taking a failed copy back

  void Add(const Object* original, Object* copy) { pairs.emplace_back(original, copy); }
  // Has to run after the last Add and before the first CopyOf, whose binary search relies on this
  // order by address.
  void Seal() {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  // Gives null for an object that was not copied, which Remapper takes to mean that the reference
  // stays as it is.
  Object* CopyOf(const Object* original) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                               [](const auto& p, const Object* o) { return p.first < o; });
    return it != pairs.end() && it->first == original ? it->second : nullptr;
  }
};

namespace {

// Checked before anything is made, so a refusal leaves nothing behind.
void CheckRegistered(const GameObject& o, const std::string& path) {
  for (const auto& owned : o.components()) {
    // Through the reference, typeid yields the component's actual class rather than Component.
    // Destroyed components need no registration, since CopyObject skips them as well.
    const Component& c = *owned;
    if (c.alive() && !TypeRegistry::Global().FindComponent(std::type_index(typeid(c))))
      throw std::logic_error("Instantiate: component class " + ReadableClassName(typeid(c)) + " on \"" +
                             path + "\" is not registered with the TypeRegistry, so it cannot be copied");
  }
  for (const Transform* child : o.transform.children())
    if (child->gameObject().alive())
      CheckRegistered(child->gameObject(), path + "/" + child->gameObject().name);
}

// Points every reference to an original at its copy; the rest of a field is left alone.
class Remapper final : public ReferenceVisitor {
 public:
  using Lookup = std::function<Object*(const Object*)>;
  explicit Remapper(Lookup copyOf) : copyOf_(std::move(copyOf)) {}

  void Ref(const char*, HandleBase& h, const RefKind&) override { Remap(h); }
  // Each persistent call holds two handles. If a copied panel's button targets a component of that
  // same panel, the copy's button then calls the copy's component.
  void EventField(const char*, Event& e) override {
    for (PersistentCall& call : e.persistentCalls) {
      Remap(call.target);
      Remap(call.objectArgument);
    }
  }
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool BeginList(const char*, std::size_t&) override { return true; }
  void Element(std::size_t) override {}
  void EndList() override {}

 private:
  // An empty handle, or one to an object outside the copied trees, is left alone, so a copy goes
  // on sharing outside objects with its original.
  void Remap(HandleBase& h) {
    if (Object* target = h.GetObject())
      if (Object* copy = copyOf_(target)) h = HandleBase(copy);
  }
  Lookup copyOf_;
};

}  // namespace

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return Copy(original, parent, nullptr, nullptr, nullptr, nullptr);
}

std::vector<GameObject*> World::InstantiateAll(const std::vector<GameObject*>& originals) {
  // Every original is checked before the first is copied, so a bad one late in the list leaves no
  // copies of those ahead of it.
  for (const GameObject* o : originals) {
    if (!o || !o->alive()) throw std::logic_error("Instantiate: an original has been destroyed");
    CheckRegistered(*o, o->name);
  }
  CopyMap map;
  std::vector<GameObject*> roots;
  roots.reserve(originals.size());
  BeginBatch();
  try {
    for (const GameObject* o : originals) {
      // Marks the copy in progress. If the third original fails halfway, roots holds two and
      // map.root is the third, which the handler destroys separately. If remapping fails, map.root
      // equals roots.back() and is destroyed once, by the loop.
      map.root = nullptr;
      roots.push_back(CopyObject(*o, nullptr, map));
    }
    // Sealed only after all the roots are copied, so a reference from the first original into the
    // second finds its copy.
    map.Seal();
    Remapper remap([&map](const Object* o) { return map.CopyOf(o); });
    for (Component* c : map.components) c->Fields(remap);
    EndBatch();
    return roots;
  } catch (...) {
    // Nothing of the copies has awoken yet, so taking them back runs none of their callbacks.
    if (map.root && (roots.empty() || roots.back() != map.root)) lifecycle_.DestroyObject(*map.root);
    for (GameObject* root : roots) lifecycle_.DestroyObject(*root);
    EndBatch();
    throw;
  }
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  return Copy(original, parent, &position, &rotation, nullptr, nullptr);
}

Component* World::Instantiate(const Component& original, Transform* parent) {
  Component* copy = nullptr;
  // The component's whole object is copied, children included, and the matching component of the
  // copy is handed back.
  Copy(original.gameObject(), parent, nullptr, nullptr, &original, &copy);
  return copy;
}

Component* World::Instantiate(const Component& original, const Vec3& position, const Quat& rotation,
                              Transform* parent) {
  Component* copy = nullptr;
  Copy(original.gameObject(), parent, &position, &rotation, &original, &copy);
  return copy;
}

// The position, rotation and wanted pointers may each be null to leave that step out; wantedCopy
// must be valid when wanted is given. The checks all come before the batch opens, so their
// exceptions need no cleanup.
GameObject* World::Copy(const GameObject& original, Transform* parent, const Vec3* position,
                        const Quat* rotation, const Component* wanted, Component** wantedCopy) {
  if (!original.alive()) throw std::logic_error("Instantiate: the original has been destroyed");
  if (wanted && !wanted->alive()) throw std::logic_error("Instantiate: the original has been destroyed");
  if (parent && (!parent->gameObject().alive() || parent->gameObject().isTemplate_))
    throw std::logic_error("Instantiate: the parent must be a live scene object, not a template");
  CheckRegistered(original, original.name);

  CopyMap map;
  BeginBatch();
  try {
    // Parented only once complete: the parent may lie inside the original, whose children are
    // being walked.
    GameObject* root = CopyObject(original, nullptr, map);
    map.Seal();
    Remapper remap([&map](const Object* o) { return map.CopyOf(o); });
    for (Component* c : map.components) c->Fields(remap);
    if (parent) root->transform.SetParent(parent, false);
    // Placed after parenting, so the requested position and rotation are set with the final parent
    // in place.
    if (position) root->transform.SetPosition(*position);
    if (rotation) root->transform.SetRotation(*rotation);
    // Found whenever wanted belongs to the original's tree, because every live component there was
    // added to the map.
    if (wanted) *wantedCopy = static_cast<Component*>(map.CopyOf(wanted));
    EndBatch();
    return root;
  } catch (...) {
    // Nothing of the copy has awoken yet, so taking it back runs none of its callbacks.
    if (map.root) lifecycle_.DestroyObject(*map.root);
    EndBatch();
    throw;
  }
}

GameObject* World::CopyObject(const GameObject& original, GameObject* parent, CopyMap& map) {
  GameObject* copy = NewObject(original.name, parent, false);
  // Set by the outermost call only, before any component is cloned, so that a failure deeper down
  // can still be undone from the root.
  if (!map.root) map.root = copy;
  map.Add(&original, copy);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->transform.localPosition = original.transform.localPosition;
  copy->transform.localRotation = original.transform.localRotation;
  copy->transform.localScale = original.transform.localScale;
  // Copies the object's own flag, not its state in the hierarchy: a child switched on under an
  // inactive parent stays switched on in the copy.
  copy->SetActive(original.activeSelf_);
  for (const auto& c : original.components_) {
    if (!c->alive()) continue;
    const Component& component = *c;
    // Not null, provided CheckRegistered has passed this tree: it visits the same live components.
    // A new caller has to run that check first.
    const ComponentType* type = TypeRegistry::Global().FindComponent(std::type_index(typeid(component)));
    std::unique_ptr<Component> clone = type->clone(component);
    // Taken before the move, which leaves clone empty; the map and the remapping pass need the
    // address.
    Component* raw = clone.get();
    AttachComponent(*copy, std::move(clone));
    map.Add(c.get(), raw);
    map.components.push_back(raw);
  }
  for (const Transform* child : original.transform.children_)
    if (child->gameObject().alive()) CopyObject(child->gameObject(), copy, map);
  return copy;
}

}  // namespace engine
