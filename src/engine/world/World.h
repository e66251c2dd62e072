#pragma once
// The world owns every object of a run and drives the frame (World::RunFrame lists its phases).
// Within a phase components run in creation order, so every run is deterministic. Its parts keep
// their own books: ObjectRegistry (identities, creation order), GameClock (time), RoutineScheduler
// (routines), ComponentLifecycle (callbacks), PointerInput, TweenSystem and CollisionGrid.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CreationOrderList.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Screen.h"
#include "engine/physics/PhysicsHost.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentLifecycle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRegistry.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneHost.h"
#include "engine/time/DeferredDestroys.h"
#include "engine/time/GameClock.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/world/AsyncSceneLoad.h"
#include "engine/world/NavMeshData.h"
#include "engine/world/Pointer.h"

namespace engine {

class PrefsStore;
class LogSink;
class EventSink;
class AssetStore;
class Collider;
class CollisionGrid;
class Camera;
class TweenSystem;

struct WorldServices {
  PrefsStore* prefs = nullptr;  // memory when none is given
  LogSink* log = nullptr;       // standard error when none is given
  EventSink* events = nullptr;  // dropped when none is given
  std::string contentRoot;      // where data assets, templates and scenes are loaded from
  std::uint64_t seed = 1;       // of the run's random streams (the engine's and the game's)
};

class World final : public SceneHost, public PhysicsHost {
 public:
  explicit World(WorldServices services = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of this run. Exactly one exists at a time.
  static World& Current();
  static World* CurrentOrNull();

  GameObject* CreateObject(std::string name = "GameObject", GameObject* parent = nullptr) override;
  // A template object: kept for copying, never part of a frame.
  GameObject* CreateTemplate(std::string name = "GameObject", GameObject* parent = nullptr) override;
  void AttachComponent(GameObject& owner, std::unique_ptr<Component> component) override;

  // A live copy of `original`'s whole hierarchy (see Instantiate.h), under `parent` with the
  // original's local values, or with the given world position and rotation after parenting.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Live copies of several root objects at once, as root objects in the order given, made in one
  // batch so that a reference from one to another points at the other's copy (the objects of a
  // scene built as templates by AssetStore::BuildSceneTemplates, built again by copying them).
  std::vector<GameObject*> InstantiateAll(const std::vector<GameObject*>& originals);
  // The same for a component's object; returns the copy of that component.
  Component* Instantiate(const Component& original, Transform* parent = nullptr);
  Component* Instantiate(const Component& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);

  // Destroy at the end of this frame (delay 0) or once `delay` seconds of game time have passed.
  void Destroy(Object* target, double delay = 0);
  // Destroy at once: children and components go with it, and handles read none from now on.
  void DestroyImmediate(Object* target) override;

  // The first component of class T on an active scene object, in creation order.
  template <class T>
  T* FindFirstObjectOfType() const {
    for (const auto& o : registry_.objects())
      if (o && o->alive() && !o->isTemplate() && o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Every live, non-template object, in creation order.
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& o : registry_.objects())
      if (o && o->alive() && !o->isTemplate()) f(*o);
  }

  // Back to a new world's state for another run in the same process, keeping the content loaded so
  // far (data assets and templates), so that a harness playing many short runs loads it once:
  // every scene object is destroyed and freed, and the clock, random streams, pointer, tweens,
  // routines, pending loads and destructions, navigation data and display settings are as new.
  // Between frames only.
  void StartOver();

  // A scene object by its path of names from a root object ("UI/Safe Area/HUD"), the first of
  // that name in creation order; none when there is no such object.
  GameObject* FindObject(std::string_view path) const;

  // Objects and components created inside a batch get their creation callbacks only when the
  // batch closes, in creation order, so a callback can rely on every object of the batch.
  void BeginBatch() override { lifecycle_.BeginBatch(); }
  void EndBatch() override { lifecycle_.EndBatch(); }

  // Replaces the current scene at once: every scene object is destroyed (templates stay), then the
  // objects of "Scenes/<name>.json" are built. Between frames only; the front end then runs
  // StartNewComponents.
  void LoadScene(std::string_view name);
  // Reads the scene now and lets it replace the current one, as LoadScene does, when the first
  // frame begins at which its activation is allowed; its Starts run before that frame. Loads wait
  // in the order asked, one switch a frame. See AsyncSceneLoad.h.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
  // The scene loaded last; empty before any.
  const std::string& activeScene() const { return activeScene_; }

  // Identities of everything a handle can name (see ObjectRegistry.h).
  void Register(Object& o) override {
    registry_.Register(o);
    SceneChanged();
  }
  void Unregister(Object& o) override { registry_.Unregister(o); }
  Object* Resolve(std::uint32_t id, std::uint32_t generation) const override {
    return registry_.Resolve(id, generation);
  }
  const ObjectRegistry& registry() const { return registry_; }
  // Changes whenever an object or component joins or an object turns on or off, so that a search
  // of the scene that found nothing stands until then. Never the same in two worlds of a process.
  std::uint64_t sceneVersion() const { return sceneVersion_; }

  // One whole frame: RunFrame, then EndFrame.
  void Step(double unscaledDelta);
  // Everything up to and including LateUpdate. A front end draws between the two calls.
  void RunFrame(double unscaledDelta);
  // End-of-frame destruction, due delayed destruction, and the freeing of what was destroyed.
  void EndFrame();

  // Runs Start of every component waiting for it. A front end calls this once a scene has loaded,
  // so the scene is ready, main menu selected, before its first frame.
  void StartNewComponents() { RunStarts(); }

  // Called each frame after routines and before LateUpdate, for tweens and the like.
  void AddLateSystem(std::function<void()> system) { lateSystems_.push_back(std::move(system)); }

  const GameClock& clock() const { return clock_; }
  double time() const { return clock_.time(); }
  double unscaledTime() const { return clock_.unscaledTime(); }
  double timeScale() const { return clock_.timeScale(); }
  void SetTimeScale(double scale) { clock_.SetTimeScale(scale); }
  std::uint64_t frameCount() const { return clock_.frameCount(); }

  RoutineId StartRoutine(Component& owner, Routine routine) override {
    return routines_.Start(owner, std::move(routine));
  }
  void StopRoutine(RoutineId id) override { routines_.Stop(id); }
  void StopRoutinesOf(Component& owner) override { routines_.StopAllOf(owner); }
  std::size_t runningRoutineCount() const { return routines_.runningCount(); }

  // What the front end reports: the latest call counts. The world samples it when a frame starts;
  // a press and release both reported between two frames are not seen.
  void SetPointer(Vec2 screenPosition, bool down) { pointer_.Report(screenPosition, down); }
  // The state sampled at the start of this frame.
  const PointerState& pointer() const { return pointer_.state(); }

  // Enabled colliders and cameras of active scene objects, in creation order. Each one adds itself
  // when enabled and takes itself off when disabled.
  void AddCollider(Collider& c) override;
  void RemoveCollider(Collider& c) override;
  const std::vector<Collider*>& colliders() const override { return colliders_.items(); }
  // The broad phase of the casts (see Physics.h).
  CollisionGrid& collisionGrid() override { return *collisionGrid_; }
  void AddCamera(Camera& c) override;
  void RemoveCamera(Camera& c) override;
  const std::vector<Camera*>& cameras() const override { return cameras_.items(); }

  // The engine's own stream, seeded from WorldServices::seed; the game keeps a stream of its own.
  RandomStream& engineRandom() { return engineRandom_; }
  // The game's own stream (spawns, random picks), apart from the engine's so that a shake more or
  // less never changes which enemy comes next.
  RandomStream& gameRandom() { return gameRandom_; }

  PrefsStore& prefs() const { return *prefs_; }
  LogSink& log() const { return *log_; }
  EventSink& events() const { return *events_; }
  AssetStore& assets() const { return *assets_; }
  Asset* LoadAsset(std::string_view name) override;
  NavMeshService& navMesh() { return navMesh_; }
  const NavMeshService& navMesh() const { return navMesh_; }

  // What the front end reports; a safe area reaching past the screen is cut to it.
  const ScreenState& screen() const { return screen_; }
  void SetScreen(const ScreenState& screen);
  // What the game asked of the front end.
  DisplaySettings& displaySettings() { return display_; }
  const DisplaySettings& displaySettings() const { return display_; }

  // True while the callbacks of one phase of a frame run (Starts, a physics step, pointer, Update,
  // routines, a late system, LateUpdate). Each phase has a new serial number, so that what was read
  // from transforms is kept no longer than a phase.
  bool inPhase() const override { return inPhase_; }
  std::uint64_t phaseSerial() const override { return phaseSerial_; }

  // Logs an error thrown out of a callback, routine or listener, saying where; the frame goes on.
  void ReportException(std::string_view where, const std::exception& e) override;
  // The same for a callback of a component: "Update of BuyState on \"Board\": <what>".
  void ReportException(std::string_view callback, const Component& c, const std::exception& e) override;

 private:
  friend class GameObject;
  friend class Component;

  struct CopyMap;
  struct PhaseScope;

  // For the objects and components themselves, as they turn on and off.
  void ActivationChanged(GameObject& o, bool nowActive) override {
    SceneChanged();
    lifecycle_.ActivationChanged(o, nowActive);
  }
  void SceneChanged() { sceneVersion_ = ++lastSceneVersion_; }
  void Enable(Component& c) override { lifecycle_.Enable(c); }
  void Disable(Component& c) override { lifecycle_.Disable(c); }

  GameObject* NewObject(std::string name, GameObject* parent, bool isTemplate);
  template <class F>
  void InPhase(F&& f);
  void RunStarts();
  void RunFixedSteps();
  GameObject* Copy(const GameObject& original, Transform* parent, const Vec3* position, const Quat* rotation,
                   const Component* wanted, Component** wantedCopy);
  GameObject* CopyObject(const GameObject& original, GameObject* parent, CopyMap& map);
  void DestroySceneObjects();
  void ActivatePendingScene();
  // Installs this world's services for the rooms below (see core/Installed.h), or none.
  void Install(bool on);

  std::uint64_t seed_;
  std::unique_ptr<PrefsStore> ownedPrefs_;
  std::unique_ptr<LogSink> ownedLog_;
  std::unique_ptr<EventSink> ownedEvents_;
  PrefsStore* prefs_;
  LogSink* log_;
  EventSink* events_;
  std::string contentRoot_;
  std::unique_ptr<AssetStore> assets_;
  NavMeshService navMesh_;
  ScreenState screen_;
  DisplaySettings display_;

  ObjectRegistry registry_;
  GameClock clock_;
  RoutineScheduler routines_;
  ComponentLifecycle lifecycle_;
  PointerInput pointer_;

  DeferredDestroys deferredDestroys_;

  std::vector<std::shared_ptr<AsyncSceneLoad>> sceneLoads_;
  std::string activeScene_;

  std::vector<std::function<void()>> lateSystems_;

  CreationOrderList<Collider> colliders_{256};
  std::unique_ptr<CollisionGrid> collisionGrid_;
  CreationOrderList<Camera> cameras_;
  std::unique_ptr<TweenSystem> tweens_;
  RandomStream engineRandom_;
  RandomStream gameRandom_;

  static inline std::uint64_t lastSceneVersion_ = 0;
  std::uint64_t sceneVersion_ = ++lastSceneVersion_;
  bool inPhase_ = false;
  std::uint64_t phaseSerial_ = 0;
};

// Free functions in the names the game code uses.
inline GameObject* CreateObject(std::string name = "GameObject", GameObject* parent = nullptr) {
  return World::Current().CreateObject(std::move(name), parent);
}
inline void Destroy(Object* target, double delay = 0) {
  World::Current().Destroy(target, delay);
}
inline void DestroyImmediate(Object* target) {
  World::Current().DestroyImmediate(target);
}
template <class T>
T* FindFirstObjectOfType() {
  return World::Current().FindFirstObjectOfType<T>();
}

namespace Time {
inline double time() {
  return World::Current().time();
}
inline double deltaTime() {
  return World::Current().clock().deltaTime();
}
inline double unscaledDeltaTime() {
  return World::Current().clock().unscaledDeltaTime();
}
inline double fixedDeltaTime() {
  return World::Current().clock().fixedDeltaTime();
}
inline double timeScale() {
  return World::Current().timeScale();
}
inline void SetTimeScale(double scale) {
  World::Current().SetTimeScale(scale);
}
inline std::uint64_t frameCount() {
  return World::Current().frameCount();
}
}  // namespace Time

}  // namespace engine
