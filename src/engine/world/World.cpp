/*
 * Runs one game world: it creates, copies and destroys objects, switches scenes and drives the
 * frame. Step calls RunFrame, which serves a pending scene load, advances the clock, samples the
 * pointer and runs the phases in a fixed order; EndFrame then carries out the due destroys before
 * it compacts and frees. New objects and components are entered in the registry, and components
 * are then handed to the lifecycle. Copies are made inside a batch and remapped before their
 * callbacks can run. A single world exists at a time, and it is reached through g_current.
 */
#include "engine/world/World.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/physics/Camera.h"
#include "engine/physics/CollisionGrid.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/TweenSystem.h"
#include "engine/world/EventSink.h"
#include "engine/world/Instantiate.h"

namespace engine {

namespace {
// Set by the constructor and cleared at the end of the destructor; a second world is refused while
// it is set.
World* g_current = nullptr;
}  // namespace

// The callbacks of one phase run inside one scope. A nested scope takes a new serial on both ends,
// so the outer phase trusts nothing read inside it.
struct World::PhaseScope {
  // Remembers whether a phase was already open, so that leaving a nested scope restores the flag
  // instead of clearing it.
  explicit PhaseScope(World& w) : world(w), outer(w.inPhase_) {
    // With the serial at 5, an outer scope makes it 6 and a nested one 7, then 8 on leaving, so
    // the outer phase never sees 6 again.
    ++world.phaseSerial_;
    world.inPhase_ = true;
  }
  ~PhaseScope() {
    ++world.phaseSerial_;
    world.inPhase_ = outer;
  }
  PhaseScope(const PhaseScope&) = delete;
  PhaseScope& operator=(const PhaseScope&) = delete;
  World& world;
  bool outer;
};

// The world owns a default for each of prefs, log and events that the caller leaves null. A
// service passed in is only pointed to, so it must outlive the world.
World::World(WorldServices services)
    : seed_(services.seed),
      contentRoot_(std::move(services.contentRoot)),
      routines_(
          registry_, clock_,
          [this](const Component& owner, const std::exception& e) { ReportException("routine", owner, e); }),
      lifecycle_(registry_, *this,
                 [this](const char* callback, const Component& c, const std::exception& e) {
                   ReportException(callback, c, e);
                 }),
      engineRandom_(services.seed),
      gameRandom_(services.seed, 1) {
  // Thrown before anything is installed. The destructor does not run for a constructor that
  // throws, so the running world stays in place.
  if (g_current) throw std::logic_error("a world already exists: only one world runs at a time");
  g_current = this;
  // The hosts are in place before the members below are made; Install sets them again together
  // with the rest, once the log, prefs and tweens exist.
  Installed<ObjectHome>::Set(this);
  Installed<SceneHost>::Set(this);
  Installed<PhysicsHost>::Set(this);
  if (!services.prefs) ownedPrefs_ = std::make_unique<MemoryPrefs>();
  if (!services.log) ownedLog_ = std::make_unique<StderrLogSink>();
  if (!services.events) ownedEvents_ = std::make_unique<NullEventSink>();
  prefs_ = services.prefs ? services.prefs : ownedPrefs_.get();
  log_ = services.log ? services.log : ownedLog_.get();
  events_ = services.events ? services.events : ownedEvents_.get();
  assets_ = std::make_unique<AssetStore>(*this, contentRoot_);
  collisionGrid_ = std::make_unique<CollisionGrid>();
  tweens_ = std::make_unique<TweenSystem>(clock_, engineRandom_, *this);
  Install(true);
  // Late systems run after the routines and before LateUpdate. The lambda reads tweens_ on each
  // call, so it follows the replacement made in StartOver.
  AddLateSystem([this] { tweens_->Advance(); });
}

// Unlike DestroySceneObjects, this takes templates down too. The world stays installed until the
// end, so OnDestroy callbacks can still reach it through Current.
World::~World() {
  // Index loop: an OnDestroy may create objects, and those go too.
  for (std::size_t i = 0; i < registry_.objects().size(); ++i)
    if (auto& o = registry_.objects()[i]; o && o->alive() && !o->transform.parent())
      lifecycle_.DestroyObject(*o);
  routines_.Clear();
  assets_.reset();
  registry_.Clear();
  Install(false);
  g_current = nullptr;
}

// One list serves both directions: whatever is installed here is cleared here, so none of these
// pointers outlives the world.
void World::Install(bool on) {
  Installed<ObjectHome>::Set(on ? this : nullptr);
  Installed<SceneHost>::Set(on ? this : nullptr);
  Installed<PhysicsHost>::Set(on ? this : nullptr);
  Installed<LogSink>::Set(on ? log_ : nullptr);
  Installed<PrefsStore>::Set(on ? prefs_ : nullptr);
  Installed<ScreenState>::Set(on ? &screen_ : nullptr);
  Installed<DisplaySettings>::Set(on ? &display_ : nullptr);
  Installed<TweenSystem>::Set(on ? tweens_.get() : nullptr);
}

Asset* World::LoadAsset(std::string_view name) {
  return assets_->Load(name);
}

// Empties the world for a new run without constructing it again. Templates, the asset store,
// prefs, log, screen and late systems are kept; scene objects, pending destroys, routines and
// queued scene loads go.
void World::StartOver() {
  DestroySceneObjects();
  // Due times are absolute on the old clock, which is replaced below, so they would not mean the
  // same afterwards.
  deferredDestroys_ = DeferredDestroys();
  routines_.Clear();
  sceneLoads_.clear();
  if (assets_) assets_->DropLoadAhead();
  activeScene_.clear();
  lifecycle_.Compact();
  registry_.Compact();
  registry_.FreeRetired();
  clock_ = GameClock();
  pointer_ = PointerInput();
  display_ = DisplaySettings();
  navMesh_ = NavMeshService();
  collisionGrid_ = std::make_unique<CollisionGrid>();
  tweens_ = std::make_unique<TweenSystem>(clock_, engineRandom_, *this);
  // The assignment above destroyed the old system, so the installed pointer must move to the new
  // one.
  Installed<TweenSystem>::Set(tweens_.get());
  // The same seeds as in the constructor, so each run starts from the same random streams.
  engineRandom_ = RandomStream(seed_);
  gameRandom_ = RandomStream(seed_, 1);
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}

// For callers that may run with no world, where Current would throw.
World* World::CurrentOrNull() {
  return g_current;
}

// CreateObject, CreateTemplate and CopyObject all come through here. A child of a template becomes
// a template whatever the caller asked for.
GameObject* World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* o = owned.get();
  o->isTemplate_ = isTemplate || (parent && parent->isTemplate_);
  registry_.Register(*o);
  SceneChanged();
  registry_.Adopt(std::move(owned));
  // False keeps the local values, which then count relative to the parent.
  if (parent) o->transform.SetParent(&parent->transform, false);
  return o;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject* World::CreateTemplate(std::string name, GameObject* parent) {
  return NewObject(std::move(name), parent, true);
}

void World::AttachComponent(GameObject& owner, std::unique_ptr<Component> component) {
  // Stays valid after the pointer is moved below, because the component itself does not move.
  Component& c = *component;
  c.gameObject_ = &owner;
  registry_.Register(c);
  SceneChanged();
  owner.components_.push_back(std::move(component));
  ++owner.componentsAdded_;
  // Comes last, so the lifecycle meets a component that already has its owner and its place in the
  // list.
  lifecycle_.Attached(c);
}

// Finds a live scene object by path: "Level/Door/Handle" looks for a root named "Level", then asks
// its transform for "Door/Handle". Roots that share a name are tried in registry order until one
// has the rest. Null means no match.
GameObject* World::FindObject(std::string_view path) const {
  const auto slash = path.find('/');
  // Without a slash, find gives npos and substr takes the whole path.
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& o : registry_.objects()) {
    if (!o || !o->alive() || o->isTemplate() || o->transform.parent() || o->name != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform.Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void World::Step(double unscaledDelta) {
  RunFrame(unscaledDelta);
  EndFrame();
}

// The order of a frame. After the scene switch, the clock and the pointer's sample, each line is a
// phase of its own (see inPhase).
void World::RunFrame(double unscaledDelta) {
  // Only the front of the queue is served, so a load that is held back also holds back those
  // behind it.
  if (!sceneLoads_.empty()) ActivatePendingScene();
  clock_.BeginFrame(unscaledDelta);
  pointer_.Sample();
  // Starts what is still pending from the last frame or a scene switch before any fixed step or
  // Update of this one.
  RunStarts();
  RunFixedSteps();
  InPhase([this] { pointer_.Route(*this); });
  RunStarts();  // of what the pointer callbacks made
  InPhase([this] { lifecycle_.RunFrameCallbacks("Update", kUpdateCallback, &Component::Update); });
  InPhase([this] { routines_.RunDue(); });
  for (auto& system : lateSystems_) InPhase(system);
  InPhase(
      [this] { lifecycle_.RunFrameCallbacks("LateUpdate", kLateUpdateCallback, &Component::LateUpdate); });
}

// The order matters: due destroys first, then the lists drop what has died, and only then is
// retired memory freed.
void World::EndFrame() {
  deferredDestroys_.RunDue(clock_, [this](Object* target) { DestroyImmediate(target); });
  lifecycle_.Compact();
  registry_.Compact();
  registry_.FreeRetired();
}

template <class F>
void World::InPhase(F&& f) {
  // The scope's destructor closes the phase even when f throws.
  PhaseScope phase(*this);
  f();
}

void World::RunStarts() {
  // A phase is opened only when something waits, so otherwise the serial is left unchanged.
  if (lifecycle_.hasPendingStarts()) InPhase([this] { lifecycle_.RunStarts(); });
}

void World::RunFixedSteps() {
  // The count is taken once, before the loop. A count of 3 runs FixedUpdate three times, each in a
  // phase of its own; 0 runs none.
  for (int steps = clock_.TakeFixedSteps(); steps > 0; --steps) {
    clock_.SetInFixedStep(true);
    InPhase([this] {
      lifecycle_.RunFrameCallbacks("FixedUpdate", kFixedUpdateCallback, &Component::FixedUpdate);
    });
    clock_.SetInFixedStep(false);
  }
}

// Only schedules, so the target lives on for now; a null or dead one is ignored. A delay of zero
// or less means the end of this frame. At time 10, a delay of 2.5 gives a due time of 12.5, and
// the destroy happens in an EndFrame.
void World::Destroy(Object* target, double delay) {
  if (!target || !target->alive()) return;
  if (delay <= 0)
    deferredDestroys_.AtFrameEnd(*target);
  else
    deferredDestroys_.AtTime(*target, clock_.time() + delay);
}

// Ends the target at once, by the route its kind needs. EndFrame also sends scheduled targets
// here, so one that has died in the meantime is passed over by the first check.
void World::DestroyImmediate(Object* target) {
  if (!target || !target->alive()) return;
  if (auto* o = dynamic_cast<GameObject*>(target)) {
    lifecycle_.DestroyObject(*o);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    lifecycle_.DestroyComponent(*c);
  } else if (auto* a = dynamic_cast<Asset*>(target)) {
    assets_->Unload(a);
  } else {
    registry_.Unregister(*target);
  }
}

void World::AddCollider(Collider& c) {
  colliders_.Add(c);
  // The set of colliders has changed, so the grid must not go on answering from the old one.
  collisionGrid_->Invalidate();
}
void World::RemoveCollider(Collider& c) {
  colliders_.Remove(c);
  // Before the collider can be freed: the grid must not keep it.
  collisionGrid_->Forget(c);
  collisionGrid_->Invalidate();
}

void World::AddCamera(Camera& c) {
  cameras_.Add(c);
}
void World::RemoveCamera(Camera& c) {
  cameras_.Remove(c);
}

// Refuses a screen without area before changing anything, then trims the safe area to the screen.
void World::SetScreen(const ScreenState& screen) {
  if (screen.width <= 0 || screen.height <= 0)
    throw std::invalid_argument("a screen of " + std::to_string(screen.width) + " x " +
                                std::to_string(screen.height) + " pixels has no area");
  // Assigned in place, because the installed ScreenState pointer refers to this member.
  screen_ = screen;
  // A front end that only knows its size leaves the default safe area, which may be larger.
  ScreenRect& s = screen_.safeArea;
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  // On a screen 1280 wide, a safe area at x 100 with width 1920 keeps x 100 and ends at 1280, so
  // its width becomes 1180.
  const float x0 = std::clamp(s.x, 0.0f, w), y0 = std::clamp(s.y, 0.0f, h);
  // The far edge is clamped from the near edge up, so the size cannot come out negative: an area
  // wholly right of the screen gets width 0.
  const float x1 = std::clamp(s.x + s.width, x0, w), y1 = std::clamp(s.y + s.height, y0, h);
  s = {x0, y0, x1 - x0, y1 - y0};
}

void World::ReportException(std::string_view where, const std::exception& e) {
  std::string line(where);
  line += ": ";
  line += e.what();
  log_->Write(LogLevel::Error, line);
}

// Builds the place for the log line, as in: OnPointerDown of Lever on "Gate". The object's name is
// left out while the component has no owner.
void World::ReportException(std::string_view callback, const Component& c, const std::exception& e) {
  std::string where = std::string(callback) + " of " + ReadableClassName(typeid(c));
  if (c.gameObject_) where += " on \"" + c.gameObject_->name + "\"";
  ReportException(where, e);
}

// ---- scenes: LoadScene at once, LoadSceneAsync held back until allowed -----------------------

namespace {
// The most load-ahead steps in one waiting frame. A larger number finishes in fewer frames but
// makes each of them longer.
constexpr int kLoadAheadStepsPerFrame = 8;
}  // namespace

// Templates are left standing, so they survive scene switches and StartOver. Only roots are passed
// on; children go with their root.
void World::DestroySceneObjects() {
  // Index loop: an OnDestroy may create objects, and those go too.
  for (std::size_t i = 0; i < registry_.objects().size(); ++i)
    if (auto& o = registry_.objects()[i]; o && o->alive() && !o->isTemplate() && !o->transform.parent())
      lifecycle_.DestroyObject(*o);
}

void World::LoadScene(std::string_view name) {
  // Read before anything is destroyed: if this throws, the current scene is untouched.
  std::shared_ptr<const PreparedScene> scene = assets_->ReadScene(name);
  DestroySceneObjects();
  // The name is empty during the build and stays so if the build throws.
  activeScene_.clear();
  assets_->BuildScene(*scene);
  activeScene_ = std::string(name);
}

// Queues the scene; a later RunFrame makes the switch once allowSceneActivation is set. The queue
// shares ownership of the returned object, so dropping it does not cancel the load.
std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>(std::string(name));
  // Read now, so that a missing or malformed scene fails in the caller, while its scene still runs.
  load->scene_ = assets_->ReadScene(name);
  sceneLoads_.push_back(load);
  return load;
}

// The queue must not be empty, which RunFrame checks. A call either does a slice of loading ahead
// and returns, or makes the whole switch.
void World::ActivatePendingScene() {
  // Holds its own share, since the queue's is erased below.
  std::shared_ptr<AsyncSceneLoad> load = sceneLoads_.front();
  if (!load->allowSceneActivation) {
    // The frames it waits read and load the content its build and its start-up will load, so
    // that the switch finds it loaded. Nothing of the scene is made before it.
    if (!load->loadingAhead_) {
      // LoadAhead is called in the first waiting frame only. It takes alsoLoads with it, so
      // entries added after that are not picked up.
      load->loadingAhead_ = true;
      assets_->LoadAhead(load->scene_, std::move(load->alsoLoads));
    }
    // A few files a frame: the game scene's content takes about 85 steps of 0.05-0.2 ms (one of
    // 1.4 ms), 11 frames; the loading bar follows that.
    bool more = true;
    // Ends after the step limit or when a step reports that nothing is left; that last answer is
    // kept for the progress below.
    for (int step = 0; step < kLoadAheadStepsPerFrame && (more = assets_->LoadAheadStep()); ++step) {
    }
    const float loaded = more ? static_cast<float>(assets_->LoadAheadProgress()) : 1.0f;
    // Progress never falls, and readings above 1 count as 1: after 0.6, a reading of 0.5 leaves
    // 0.6.
    load->loaded_ = std::max(load->loaded_, std::min(loaded, 1.0f));
    return;
  }
  // Off the queue first: a scene that fails to build is not tried again every frame.
  sceneLoads_.erase(sceneLoads_.begin());
  // Moved out, so a caller that keeps the load object does not keep the prepared scene with it.
  std::shared_ptr<const PreparedScene> scene = std::move(load->scene_);
  DestroySceneObjects();
  activeScene_.clear();
  try {
    assets_->BuildScene(*scene);
  } catch (...) {
    // By now the old scene is gone and activeScene_ is empty; the exception leaves through
    // RunFrame.
    assets_->DropLoadAhead();
    throw;
  }
  activeScene_ = load->sceneName_;
  load->done_ = true;
  // Run before the load-ahead is dropped, so that what the starts load can still come from it.
  RunStarts();
  // What was read and not loaded is not wanted.
  assets_->DropLoadAhead();
}

// ---- copies (see Instantiate.h) ----------------------------------------------------------------

// Originals and their copies, and the copied components in creation order.
struct World::CopyMap {
  // Filled in copying order. Seal sorts by the original's address, and CopyOf's binary search
  // works only after that.
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::vector<Component*> components;
  GameObject* root = nullptr;  // known from the first object on, for taking a failed copy back

  void Add(const Object* original, Object* copy) { pairs.emplace_back(original, copy); }
  void Seal() {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  Object* CopyOf(const Object* original) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                               [](const auto& p, const Object* o) { return p.first < o; });
    // The search may stop at a different original, hence the comparison. Null means the object
    // lies outside the copy.
    return it != pairs.end() && it->first == original ? it->second : nullptr;
  }
};

namespace {

// Checked before anything is made, so a refusal leaves nothing behind.
void CheckRegistered(const GameObject& o, const std::string& path) {
  // Dead components and children are skipped just as in CopyObject, so each class CopyObject looks
  // up has passed here and its lookup needs no null test.
  for (const auto& owned : o.components()) {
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
  void EventField(const char*, Event& e) override {
    for (PersistentCall& call : e.persistentCalls) {
      Remap(call.target);
      Remap(call.objectArgument);
    }
  }
  // True lets the walk go into records, and likewise into lists below, so nested references are
  // reached too.
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool BeginList(const char*, std::size_t&) override { return true; }
  void Element(std::size_t) override {}
  void EndList() override {}

 private:
  void Remap(HandleBase& h) {
    // An empty handle, or one whose target was not copied, keeps its value.
    if (Object* target = h.GetObject())
      if (Object* copy = copyOf_(target)) h = HandleBase(copy);
  }
  Lookup copyOf_;
};

}  // namespace

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return Copy(original, parent, nullptr, nullptr, nullptr, nullptr);
}

// Copies several originals as one group, giving parentless roots in the same order. They share one
// map, so a reference from one original to another becomes a reference between their copies. All
// are checked before the first copy is made.
std::vector<GameObject*> World::InstantiateAll(const std::vector<GameObject*>& originals) {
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
      // Lets CopyObject record the root of this copy. If it throws midway, the handler finds there
      // the unfinished root that is not yet in roots.
      map.root = nullptr;
      roots.push_back(CopyObject(*o, nullptr, map));
    }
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

// Copies the component's whole object. The match is found through the map and not by class, so
// several components of one class are told apart.
Component* World::Instantiate(const Component& original, Transform* parent) {
  Component* copy = nullptr;
  Copy(original.gameObject(), parent, nullptr, nullptr, &original, &copy);
  return copy;
}

Component* World::Instantiate(const Component& original, const Vec3& position, const Quat& rotation,
                              Transform* parent) {
  Component* copy = nullptr;
  Copy(original.gameObject(), parent, &position, &rotation, &original, &copy);
  return copy;
}

// The common path of the Instantiate overloads. A null position or rotation leaves the copied
// value alone; wanted and wantedCopy are given together, to ask for one component's copy.
GameObject* World::Copy(const GameObject& original, Transform* parent, const Vec3* position,
                        const Quat* rotation, const Component* wanted, Component** wantedCopy) {
  if (!original.alive()) throw std::logic_error("Instantiate: the original has been destroyed");
  if (wanted && !wanted->alive()) throw std::logic_error("Instantiate: the original has been destroyed");
  if (parent && (!parent->gameObject().alive() || parent->gameObject().isTemplate_))
    throw std::logic_error("Instantiate: the parent must be a live scene object, not a template");
  CheckRegistered(original, original.name);

  CopyMap map;
  // Holds back the creation callbacks until EndBatch, so no component wakes while its references
  // still point into the original.
  BeginBatch();
  try {
    // Parented only once complete: the parent may lie inside the original, whose children are
    // being walked.
    GameObject* root = CopyObject(original, nullptr, map);
    map.Seal();
    Remapper remap([&map](const Object* o) { return map.CopyOf(o); });
    for (Component* c : map.components) c->Fields(remap);
    // Parent first, then the world pose. With an unrotated, unscaled parent at x 10 and a
    // requested x of 12, placing first would end at 22, since parenting keeps the local values.
    if (parent) root->transform.SetParent(parent, false);
    if (position) root->transform.SetPosition(*position);
    if (rotation) root->transform.SetRotation(*rotation);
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

// Copies depth first: the object, its live components, then its children. The clones' references
// are left as cloned; the caller remaps them once the map is complete.
GameObject* World::CopyObject(const GameObject& original, GameObject* parent, CopyMap& map) {
  GameObject* copy = NewObject(original.name, parent, false);
  // Only the outermost call finds this empty; the recursive ones leave the root as it is.
  if (!map.root) map.root = copy;
  map.Add(&original, copy);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->transform.localPosition = original.transform.localPosition;
  copy->transform.localRotation = original.transform.localRotation;
  copy->transform.localScale = original.transform.localScale;
  // The object's own flag, whatever its parents' state. Set before the components are attached, so
  // they join an object that already has it.
  copy->SetActive(original.activeSelf_);
  for (const auto& c : original.components_) {
    if (!c->alive()) continue;
    const Component& component = *c;
    const ComponentType* type = TypeRegistry::Global().FindComponent(std::type_index(typeid(component)));
    std::unique_ptr<Component> clone = type->clone(component);
    // Kept because the move below gives ownership to the copy.
    Component* raw = clone.get();
    AttachComponent(*copy, std::move(clone));
    map.Add(c.get(), raw);
    map.components.push_back(raw);
  }
  // Each child's copy is parented as it is made, so siblings keep their order.
  for (const Transform* child : original.transform.children_)
    if (child->gameObject().alive()) CopyObject(child->gameObject(), copy, map);
  return copy;
}

}  // namespace engine
