#include "platform/World.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/AssetStore.h"
#include "platform/Camera.h"
#include "platform/Events.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/TweenSystem.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Generations are unique across the whole process, so a handle kept from an earlier world can
// never name an object of a later one.
std::uint32_t g_nextGeneration = 1;
// Sums of frame durations carry rounding error; a wait of 0.55 s at 60 frames a second is due
// on frame 33 even if the sum reads a hair under 0.55.
constexpr double kTimeEpsilon = 1e-9;

// Kept sorted by generation, which grows with every registration, so the order is creation order
// however often a member is disabled and enabled again.
template <class T>
void AddInCreationOrder(std::vector<T*>& list, T& item) {
  auto at = std::lower_bound(list.begin(), list.end(), item.generation(),
                             [](const T* a, std::uint32_t g) { return a->generation() < g; });
  if (at != list.end() && *at == &item) return;
  list.insert(at, &item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
  auto at = std::find(list.begin(), list.end(), &item);
  if (at != list.end()) list.erase(at);
}
}  // namespace

// The callbacks of one phase run inside one scope. A nested scope takes a new serial on both ends,
// so the outer phase trusts nothing read inside it.
struct World::PhaseScope {
  // Keeps the flag as it was, so that closing a nested scope leaves the outer phase marked as
  // running. From serial 4, an outer scope opens at 5, a nested one spans 6 to 7, and the outer
  // closes at 8.
  explicit PhaseScope(World& w) : world(w), outer(w.inPhase_) {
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

// With no world running, a handle reads as null instead of throwing.
Object* ResolveHandle(std::uint32_t id, std::uint32_t generation) {
  return g_current ? g_current->Resolve(id, generation) : nullptr;
}

World::World(WorldServices services)
    : contentRoot_(std::move(services.contentRoot)),
      engineRandom_(services.seed),
      gameRandom_(services.seed, 1) {
  if (g_current) throw std::logic_error("a world already exists: only one world runs at a time");
  g_current = this;
  if (!services.prefs) ownedPrefs_ = std::make_unique<MemoryPrefs>();
  if (!services.log) ownedLog_ = std::make_unique<StderrLogSink>();
  if (!services.events) ownedEvents_ = std::make_unique<NullEventSink>();
  prefs_ = services.prefs ? services.prefs : ownedPrefs_.get();
  log_ = services.log ? services.log : ownedLog_.get();
  events_ = services.events ? services.events : ownedEvents_.get();
  assets_ = std::make_unique<AssetStore>(*this, contentRoot_);
  slots_.reserve(1024);
  routines_.reserve(256);
  colliders_.reserve(256);
  collisionGrid_ = std::make_unique<CollisionGrid>();
  tweens_ = std::make_unique<TweenSystem>(*this);
  AddLateSystem([this] { tweens_->Advance(); });
}

World::~World() {
  // Index loop: an OnDestroy may create objects, and those go too.
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (auto& o = objects_[i]; o && o->alive() && !o->transform.parent()) DestroyObjectNow(*o);
  for (auto& e : routines_)
    if (e.coroutine) e.coroutine.destroy();
  routines_.clear();
  assets_.reset();
  FlushGraveyard();
  objects_.clear();
  g_current = nullptr;
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}

World* World::CurrentOrNull() {
  return g_current;
}

// ---- registry ----------------------------------------------------------------------------------

void World::Register(Object& o) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  std::uint32_t generation = g_nextGeneration++;
  slots_[index] = {&o, generation};
  o.id_ = index + 1;
  o.generation_ = generation;
}

void World::Unregister(Object& o) {
  if (o.id_ == 0) return;
  std::uint32_t index = o.id_ - 1;
  if (index < slots_.size() && slots_[index].target == &o) {
    slots_[index] = {};
    freeSlots_.push_back(index);
  }
  o.id_ = 0;
}

Object* World::Resolve(std::uint32_t id, std::uint32_t generation) const {
  if (id == 0 || id > slots_.size()) return nullptr;
  const Slot& s = slots_[id - 1];
  return s.generation == generation ? s.target : nullptr;
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* o = owned.get();
  o->isTemplate_ = isTemplate || (parent && parent->isTemplate_);
  Register(*o);
  o->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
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
  Component& c = *component;
  c.gameObject_ = &owner;
  Register(c);
  owner.components_.push_back(std::move(component));
  OnComponentAttached(c);
}

void World::OnComponentAttached(Component& c) {
  if (c.gameObject_->isTemplate_) return;
  frameComponents_.push_back(&c);
  if (batchDepth_ > 0) {
    batch_.push_back(&c);
  } else if (c.gameObject_->activeInHierarchy_) {
    Awaken(c);
  }
}

GameObject* World::FindObject(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || !o->alive() || o->isTemplate() || o->transform.parent() || o->name != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform.Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void World::BeginBatch() {
  ++batchDepth_;
}

void World::EndBatch() {
  if (batchDepth_ == 0) throw std::logic_error("EndBatch without BeginBatch");
  if (--batchDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(batch_);
  for (Component* c : batch)
    if (c->alive() && c->gameObject_->activeInHierarchy_) Awaken(*c);
}

void World::Awaken(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  try {
    c.Awake();
  } catch (const std::exception& e) {
    ReportException("Awake", e);
  }
  if (!c.alive()) return;
  pendingStart_.push_back(&c);
  if (c.enabled_ && c.gameObject_->activeInHierarchy_) Enable(c);
}

void World::Enable(Component& c) {
  if (c.enableDelivered_) return;
  c.enableDelivered_ = true;
  try {
    c.OnEnable();
  } catch (const std::exception& e) {
    ReportException("OnEnable", e);
  }
}

void World::Disable(Component& c) {
  if (!c.enableDelivered_) return;
  c.enableDelivered_ = false;
  try {
    c.OnDisable();
  } catch (const std::exception& e) {
    ReportException("OnDisable", e);
  }
}

void World::ActivationChanged(GameObject& o, bool nowActive) {
  if (o.isTemplate_) return;
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.alive()) continue;
    if (nowActive) {
      if (!c.awoken_) {
        if (batchDepth_ == 0) Awaken(c);
      } else if (c.enabled_) {
        Enable(c);
      }
    } else {
      Disable(c);
      if (c.runningRoutines_ > 0) StopRoutinesOf(c);
    }
  }
}

void World::Destroy(Object* target, double delay) {
  if (!target || !target->alive()) return;
  if (delay <= 0)
    destroyAtEnd_.emplace_back(target);
  else
    timedDestroys_.push_back({HandleBase(target), time_ + delay});
}

void World::DestroyImmediate(Object* target) {
  if (!target || !target->alive()) return;
  if (auto* o = dynamic_cast<GameObject*>(target)) {
    DestroyObjectNow(*o);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    DestroyComponentNow(*c);
  } else if (auto* a = dynamic_cast<Asset*>(target)) {
    assets_->Unload(a);
  } else {
    Unregister(*target);
  }
}

void World::DestroyComponentNow(Component& c) {
  // An OnDestroy may ask again for the destruction that is running it.
  if (!c.alive() || c.destroying_ || c.gameObject_->destroying_) return;
  c.destroying_ = true;
  if (c.gameObject_->activeInHierarchy_ && !c.gameObject_->isTemplate_) Disable(c);
  if (c.runningRoutines_ > 0) StopRoutinesOf(c);
  if (c.awoken_) {
    try {
      c.OnDestroy();
    } catch (const std::exception& e) {
      ReportException("OnDestroy", e);
    }
  }
  if (!c.alive()) return;
  Unregister(c);
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
  compactComponents_ = true;
}

void World::DestroyObjectNow(GameObject& o) {
  // An OnDestroy may ask again for the destruction that is running it, or for an ancestor's.
  if (!o.alive() || o.destroying_) return;
  o.destroying_ = true;
  bool wasActive = o.activeInHierarchy_ && !o.isTemplate_;
  for (auto& c : o.components_) {
    if (!c->alive()) continue;
    if (wasActive) Disable(*c);
    if (c->runningRoutines_ > 0) StopRoutinesOf(*c);
  }
  for (auto& c : o.components_) {
    // A component whose own destruction led here has had its OnDestroy.
    if (!c->alive() || !c->awoken_ || c->destroying_) continue;
    try {
      c->OnDestroy();
    } catch (const std::exception& e) {
      ReportException("OnDestroy", e);
    }
  }
  if (!o.alive()) return;
  // Children go with their parent; copy, since each one detaches itself.
  std::vector<Transform*> children = o.transform.children_;
  for (Transform* child : children) DestroyObjectNow(child->gameObject());
  o.transform.DetachFromParent();
  for (auto& c : o.components_) Unregister(*c);
  Unregister(o);
  if (o.worldIndex_ < objects_.size() && objects_[o.worldIndex_].get() == &o)
    graveyard_.push_back(std::move(objects_[o.worldIndex_]));
  compactObjects_ = true;
  compactComponents_ = true;
}

void World::FlushGraveyard() {
  componentGraveyard_.clear();
  // Freeing an object frees its components; their slots are already released.
  graveyard_.clear();
}

// ---- frame -------------------------------------------------------------------------------------

void World::Step(double unscaledDelta) {
  RunFrame(unscaledDelta);
  EndFrame();
}

template <class F>
void World::ForEachFrameComponent(F&& f) {
  PhaseScope phase(*this);
  // Components made during the phase join from the next phase on.
  const std::size_t n = frameComponents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = frameComponents_[i];
    if (!c->alive() || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    try {
      f(*c);
    } catch (const std::exception& e) {
      ReportException("frame callback", e);
    }
  }
}

void World::RunStarts() {
  if (pendingStart_.empty()) return;
  PhaseScope phase(*this);
  pendingStartSwap_.clear();
  pendingStartSwap_.swap(pendingStart_);
  for (Component* c : pendingStartSwap_) {
    if (!c->alive() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);  // waits until it is enabled
      continue;
    }
    c->started_ = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      ReportException("Start", e);
    }
  }
  pendingStartSwap_.clear();
}

void World::RunFrame(double unscaledDelta) {
  if (!sceneLoads_.empty()) ActivatePendingScene();
  ++frame_;
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;

  SamplePointer();
  RunStarts();

  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    inFixedStep_ = true;
    ForEachFrameComponent([](Component& c) { c.FixedUpdate(); });
    inFixedStep_ = false;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  {
    PhaseScope phase(*this);
    RoutePointer();
  }

  RunStarts();
  ForEachFrameComponent([](Component& c) { c.Update(); });
  RunRoutines();
  for (auto& system : lateSystems_) {
    PhaseScope phase(*this);
    system();
  }
  ForEachFrameComponent([](Component& c) { c.LateUpdate(); });
}

void World::EndFrame() {
  // Index loops: an OnDestroy may ask for more destruction.
  for (std::size_t i = 0; i < destroyAtEnd_.size(); ++i) DestroyImmediate(destroyAtEnd_[i].GetObject());
  destroyAtEnd_.clear();

  if (!timedDestroys_.empty()) {
    for (std::size_t i = 0; i < timedDestroys_.size(); ++i) {
      if (time_ + kTimeEpsilon >= timedDestroys_[i].due) {
        Object* target = timedDestroys_[i].target.GetObject();
        timedDestroys_[i].target.Reset();
        DestroyImmediate(target);
      }
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return t.target.id() == 0; });
  }

  if (compactComponents_) {
    std::erase_if(frameComponents_, [](Component* c) { return !c->alive(); });
    std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
    // A batch may stay open across frames; its destroyed members are freed below.
    std::erase_if(batch_, [](Component* c) { return !c->alive(); });
    compactComponents_ = false;
  }
  if (compactObjects_) {
    std::erase_if(objects_, [](const auto& o) { return !o; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
    compactObjects_ = false;
  }
  if (!graveyard_.empty() || !componentGraveyard_.empty()) FlushGraveyard();
}

// ---- routines ----------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  Routine::HandleType h = routine.Release();
  if (!h) return 0;
  if (!owner.alive() || !owner.gameObject_->activeInHierarchy_ || owner.gameObject_->isTemplate_) {
    h.destroy();  // a routine cannot start on an inactive object
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  routines_.push_back({h, &owner, owner.id(), owner.generation(), id, 0, 0, false, false});
  ++owner.runningRoutines_;
  Resume(routines_.back());
  return id;
}

bool World::Resume(RoutineEntry& entry) {
  // The vector may grow while the routine runs, but an entry keeps its index until RunRoutines
  // compacts the list, which is never during a step; a search by id would cost a frame O(n^2).
  const std::size_t index = static_cast<std::size_t>(&entry - routines_.data());
  Routine::HandleType h = entry.coroutine;
  h.promise().wait = Routine::promise_type::Kind::None;
  entry.executing = true;
  h.resume();
  RoutineEntry& e = routines_[index];
  e.executing = false;
  if (e.cancelled || h.done()) {
    if (h.done() && h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        ReportException("routine", ex);
      } catch (...) {
        log_->Write(LogLevel::Error, "a routine ended with an unknown error");
      }
    }
    KillRoutine(e);
    return false;
  }
  Schedule(e);
  return true;
}

void World::Schedule(RoutineEntry& e) {
  auto& p = e.coroutine.promise();
  e.wakeFrame = frame_ + 1;
  e.wakeTime = p.wait == Routine::promise_type::Kind::Seconds ? time_ + p.seconds : -1.0;
}

void World::KillRoutine(RoutineEntry& e) {
  if (!e.coroutine) return;
  if (!e.cancelled) {
    e.cancelled = true;
    // Counted off now, not when freed: a routine stopped inside its own step is freed after it
    // suspends, by which time its owner may have started new ones.
    if (Resolve(e.ownerId, e.ownerGeneration) == e.owner && e.owner->runningRoutines_ > 0)
      --e.owner->runningRoutines_;
  }
  // A routine that is running right now is freed once it suspends.
  if (e.executing) return;
  e.coroutine.destroy();
  e.coroutine = {};
}

void World::StopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id) KillRoutine(e);
}

void World::StopRoutinesOf(Component& owner) {
  for (auto& e : routines_)
    if (e.coroutine && e.owner == &owner && e.ownerId == owner.id()) KillRoutine(e);
  owner.runningRoutines_ = 0;
}

std::size_t World::runningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(
      routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.coroutine && !e.cancelled; }));
}

void World::RunRoutines() {
  PhaseScope phase(*this);
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.coroutine || e.cancelled) continue;
    Object* owner = Resolve(e.ownerId, e.ownerGeneration);
    if (!owner || !e.owner->gameObject_->activeInHierarchy_) {
      KillRoutine(e);
      continue;
    }
    if (frame_ < e.wakeFrame || time_ + kTimeEpsilon < e.wakeTime) continue;
    Resume(e);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.coroutine; });
}

// ---- physics and cameras -----------------------------------------------------------------------

void World::AddCollider(Collider& c) {
  AddInCreationOrder(colliders_, c);
  collisionGrid_->Invalidate();
}
void World::RemoveCollider(Collider& c) {
  RemoveFrom(colliders_, c);
  // Before the collider can be freed: the grid must not keep it.
  collisionGrid_->Invalidate();
}
void World::AddCamera(Camera& c) {
  AddInCreationOrder(cameras_, c);
}
void World::RemoveCamera(Camera& c) {
  RemoveFrom(cameras_, c);
}

// ---- screen ------------------------------------------------------------------------------------

void World::SetScreen(const ScreenState& screen) {
  // Checked before the assignment, so a rejected size leaves the previous screen in place.
  if (screen.width <= 0 || screen.height <= 0)
    throw std::invalid_argument("a screen of " + std::to_string(screen.width) + " x " +
                                std::to_string(screen.height) + " pixels has no area");
  screen_ = screen;
  // A front end that only knows its size leaves the default safe area, which may be larger.
  ScreenRect& s = screen_.safeArea;
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  // Cuts the edges rather than shifting the area: on a screen 800 wide, x = -50 with width 300
  // becomes x = 0 with width 250.
  const float x0 = std::clamp(s.x, 0.0f, w), y0 = std::clamp(s.y, 0.0f, h);
  // The lower bound is the edge just clamped, so the size cannot turn negative. An area starting
  // at x = 900 on a screen 800 wide ends up at 800 with width 0.
  const float x1 = std::clamp(s.x + s.width, x0, w), y1 = std::clamp(s.y + s.height, y0, h);
  s = {x0, y0, x1 - x0, y1 - y0};
}

void World::ReportException(std::string_view where, const std::exception& e) {
  (void)where;
  log_->Write(LogLevel::Error, e.what());
}

}  // namespace engine
