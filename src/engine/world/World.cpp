#include "engine/world/World.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/content/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/physics/Camera.h"
#include "engine/physics/CollisionGrid.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/TweenSystem.h"
#include "engine/world/EventSink.h"

namespace engine {

namespace {
World* g_current = nullptr;
}  // namespace

// The callbacks of one phase run inside one scope. A nested scope takes a new serial on both ends,
// so the outer phase trusts nothing read inside it.
struct World::PhaseScope {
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
  if (g_current) throw std::logic_error("a world already exists: only one world runs at a time");
  g_current = this;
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
  AddLateSystem([this] { tweens_->Advance(); });
}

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

void World::StartOver() {
  DestroySceneObjects();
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
  Installed<TweenSystem>::Set(tweens_.get());
  engineRandom_ = RandomStream(seed_);
  gameRandom_ = RandomStream(seed_, 1);
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}

World* World::CurrentOrNull() {
  return g_current;
}

GameObject* World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* o = owned.get();
  o->isTemplate_ = isTemplate || (parent && parent->isTemplate_);
  registry_.Register(*o);
  SceneChanged();
  registry_.Adopt(std::move(owned));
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
  registry_.Register(c);
  SceneChanged();
  owner.components_.push_back(std::move(component));
  ++owner.componentsAdded_;
  lifecycle_.Attached(c);
}

GameObject* World::FindObject(std::string_view path) const {
  const auto slash = path.find('/');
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
  if (!sceneLoads_.empty()) ActivatePendingScene();
  clock_.BeginFrame(unscaledDelta);
  pointer_.Sample();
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

void World::EndFrame() {
  deferredDestroys_.RunDue(clock_, [this](Object* target) { DestroyImmediate(target); });
  lifecycle_.Compact();
  registry_.Compact();
  registry_.FreeRetired();
}

template <class F>
void World::InPhase(F&& f) {
  PhaseScope phase(*this);
  f();
}

void World::RunStarts() {
  if (lifecycle_.hasPendingStarts()) InPhase([this] { lifecycle_.RunStarts(); });
}

void World::RunFixedSteps() {
  for (int steps = clock_.TakeFixedSteps(); steps > 0; --steps) {
    clock_.SetInFixedStep(true);
    InPhase([this] {
      lifecycle_.RunFrameCallbacks("FixedUpdate", kFixedUpdateCallback, &Component::FixedUpdate);
    });
    clock_.SetInFixedStep(false);
  }
}

void World::Destroy(Object* target, double delay) {
  if (!target || !target->alive()) return;
  if (delay <= 0)
    deferredDestroys_.AtFrameEnd(*target);
  else
    deferredDestroys_.AtTime(*target, clock_.time() + delay);
}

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

void World::SetScreen(const ScreenState& screen) {
  if (screen.width <= 0 || screen.height <= 0)
    throw std::invalid_argument("a screen of " + std::to_string(screen.width) + " x " +
                                std::to_string(screen.height) + " pixels has no area");
  screen_ = screen;
  // A front end that only knows its size leaves the default safe area, which may be larger.
  ScreenRect& s = screen_.safeArea;
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const float x0 = std::clamp(s.x, 0.0f, w), y0 = std::clamp(s.y, 0.0f, h);
  const float x1 = std::clamp(s.x + s.width, x0, w), y1 = std::clamp(s.y + s.height, y0, h);
  s = {x0, y0, x1 - x0, y1 - y0};
}

void World::ReportException(std::string_view where, const std::exception& e) {
  std::string line(where);
  line += ": ";
  line += e.what();
  log_->Write(LogLevel::Error, line);
}

void World::ReportException(std::string_view callback, const Component& c, const std::exception& e) {
  std::string where = std::string(callback) + " of " + ReadableClassName(typeid(c));
  if (c.gameObject_) where += " on \"" + c.gameObject_->name + "\"";
  ReportException(where, e);
}

}  // namespace engine
