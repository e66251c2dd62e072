#pragma once
// The world owns every object of a run and drives the frame:
//   sample the pointer; Start of new components; physics steps due (fixed 0.02 s of scaled time);
//   pointer callbacks; Start of components made since, then Update; routines due; late systems
//   (tweens first); LateUpdate; then, after the front end has drawn, end-of-frame destruction.
// Within a phase components run in creation order, so every run is deterministic.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsyncSceneLoad.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/NavMeshData.h"
#include "platform/Pointer.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/Screen.h"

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

class World {
 public:
  explicit World(WorldServices services = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of this run. Exactly one exists at a time.
  static World& Current();
  static World* CurrentOrNull();

  // ---- objects -------------------------------------------------------------------------------
  GameObject* CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // A template object: kept for copying, never part of a frame.
  GameObject* CreateTemplate(std::string name = "GameObject", GameObject* parent = nullptr);
  void AttachComponent(GameObject& owner, std::unique_ptr<Component> component);

  // A live copy of `original`'s whole hierarchy (see Instantiate.h), under `parent` with the
  // original's local values, or with the given world position and rotation after parenting.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // The same for a component's object; returns the copy of that component.
  Component* Instantiate(const Component& original, Transform* parent = nullptr);
  Component* Instantiate(const Component& original, const Vec3& position, const Quat& rotation,
                         Transform* parent = nullptr);

  // Destroy at the end of this frame (delay 0) or once `delay` seconds of game time have passed.
  void Destroy(Object* target, double delay = 0);
  // Destroy at once: children and components go with it, and handles read none from now on.
  void DestroyImmediate(Object* target);

  // The first component of class T on an active scene object, in creation order.
  template <class T>
  T* FindFirstObjectOfType() const {
    for (const auto& o : objects_)
      if (o && o->alive() && !o->isTemplate() && o->activeInHierarchy())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Every live, non-template object, in creation order.
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& o : objects_)
      if (o && o->alive() && !o->isTemplate()) f(*o);
  }

  // A scene object by its path of names from a root object ("UI/Safe Area/HUD"), the first of
  // that name in creation order; none when there is no such object.
  GameObject* FindObject(std::string_view path) const;

  // Objects and components created inside a batch get their creation callbacks only when the
  // batch closes, in creation order, so a callback can rely on every object of the batch.
  void BeginBatch();
  void EndBatch();

  // ---- scenes --------------------------------------------------------------------------------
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

  // ---- registry ------------------------------------------------------------------------------
  void Register(Object& o);
  void Unregister(Object& o);
  Object* Resolve(std::uint32_t id, std::uint32_t generation) const;

  // ---- frame ---------------------------------------------------------------------------------
  // One whole frame: RunFrame, then EndFrame.
  void Step(double unscaledDelta);
  // Everything up to and including LateUpdate. A front end draws between the two calls.
  void RunFrame(double unscaledDelta);
  void EndFrame();

  // Runs Start of every component waiting for it. A front end calls this once a scene has loaded,
  // so the scene is ready, main menu selected, before its first frame.
  void StartNewComponents() { RunStarts(); }

  // Called each frame after routines and before LateUpdate, for tweens and the like.
  void AddLateSystem(std::function<void()> system) { lateSystems_.push_back(std::move(system)); }

  // ---- clock ---------------------------------------------------------------------------------
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  std::uint64_t frameCount() const { return frame_; }

  // ---- routines ------------------------------------------------------------------------------
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(Component& owner);
  std::size_t runningRoutineCount() const;

  // ---- pointer -------------------------------------------------------------------------------
  // What the front end reports: the latest call counts. The world samples it when a frame starts;
  // a press and release both reported between two frames are not seen.
  void SetPointer(Vec2 screenPosition, bool down) {
    reportedPointer_ = screenPosition;
    reportedDown_ = down;
  }
  // The state sampled at the start of this frame.
  const PointerState& pointer() const { return pointer_; }

  // ---- physics and cameras -------------------------------------------------------------------
  // Enabled colliders and cameras of active scene objects, in creation order. Each one adds itself
  // when enabled and takes itself off when disabled.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // The broad phase of the casts (see Physics.h).
  CollisionGrid& collisionGrid() { return *collisionGrid_; }
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  const std::vector<Camera*>& cameras() const { return cameras_; }

  // ---- tweens and randomness -----------------------------------------------------------------
  TweenSystem& tweens() { return *tweens_; }
  // The engine's own stream, seeded from WorldServices::seed; the game keeps a stream of its own.
  Random& engineRandom() { return engineRandom_; }
  // The game's own stream (spawns, random picks), apart from the engine's so that a shake more or
  // less never changes which enemy comes next.
  Random& gameRandom() { return gameRandom_; }

  // ---- services ------------------------------------------------------------------------------
  PrefsStore& prefs() const { return *prefs_; }
  LogSink& log() const { return *log_; }
  EventSink& events() const { return *events_; }
  AssetStore& assets() const { return *assets_; }
  const std::string& contentRoot() const { return contentRoot_; }
  NavMeshService& navMesh() { return navMesh_; }
  const NavMeshService& navMesh() const { return navMesh_; }

  // ---- screen and display --------------------------------------------------------------------
  // What the front end reports; a safe area reaching past the screen is cut to it.
  const ScreenState& screen() const { return screen_; }
  void SetScreen(const ScreenState& screen);
  // What the game asked of the front end.
  DisplaySettings& displaySettings() { return display_; }
  const DisplaySettings& displaySettings() const { return display_; }

  // ---- phases -------------------------------------------------------------------------------
  // True while the callbacks of one phase of a frame run (Starts, a physics step, pointer, Update,
  // routines, a late system, LateUpdate). Each phase has a new serial number, so that what was read
  // from transforms is kept no longer than a phase.
  bool inPhase() const { return inPhase_; }
  std::uint64_t phaseSerial() const { return phaseSerial_; }

  // Reports an error thrown out of a callback or routine; the frame goes on.
  void ReportException(std::string_view where, const std::exception& e);

 private:
  friend class GameObject;
  friend class Component;

  struct Slot {
    Object* target = nullptr;
    std::uint32_t generation = 0;
  };
  struct RoutineEntry {
    Routine::HandleType coroutine;
    Component* owner;
    std::uint32_t ownerId;
    std::uint32_t ownerGeneration;
    RoutineId id;
    double wakeTime;
    std::uint64_t wakeFrame;
    bool cancelled;
    bool executing;  // inside its step now; freed only once it suspends
  };
  struct TimedDestroy {
    HandleBase target;
    double due;
  };

  GameObject* NewObject(std::string name, GameObject* parent, bool isTemplate);
  void OnComponentAttached(Component& c);
  void Awaken(Component& c);
  void ActivationChanged(GameObject& o, bool nowActive);
  void Enable(Component& c);
  void Disable(Component& c);
  void RunStarts();
  void SamplePointer();
  void RoutePointer();
  void DeliverPointer(GameObject& target, void (Component::*callback)());
  template <class F>
  void ForEachFrameComponent(F&& f);
  void RunRoutines();
  bool Resume(RoutineEntry& entry);
  void Schedule(RoutineEntry& entry);
  void KillRoutine(RoutineEntry& entry);
  void DestroyObjectNow(GameObject& o);
  void DestroyComponentNow(Component& c);
  void FlushGraveyard();
  struct CopyMap;
  struct PhaseScope;
  GameObject* Copy(const GameObject& original, Transform* parent, const Vec3* position, const Quat* rotation,
                   const Component* wanted, Component** wantedCopy);
  GameObject* CopyObject(const GameObject& original, GameObject* parent, CopyMap& map);
  void DestroySceneObjects();
  void ActivatePendingScene();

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

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once destroyed
  std::vector<Component*> frameComponents_;           // creation order; null once destroyed
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingStartSwap_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // destroyed, freed after the frame
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<HandleBase> destroyAtEnd_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Component*> batch_;
  int batchDepth_ = 0;
  bool compactObjects_ = false;
  bool compactComponents_ = false;

  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;

  std::vector<std::shared_ptr<AsyncSceneLoad>> sceneLoads_;
  std::string activeScene_;

  std::vector<std::function<void()>> lateSystems_;

  Vec2 reportedPointer_{};
  bool reportedDown_ = false;
  PointerState pointer_;
  Handle<GameObject> pointerTarget_;  // the object pressed, until the release
  std::uint64_t pointerPressFrame_ = 0;

  std::vector<Collider*> colliders_;
  std::unique_ptr<CollisionGrid> collisionGrid_;
  std::vector<Camera*> cameras_;
  std::unique_ptr<TweenSystem> tweens_;
  Random engineRandom_;
  Random gameRandom_;

  double time_ = 0;
  double unscaledTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedDeltaTime_ = 0.02;
  double fixedAccumulator_ = 0;
  double timeScale_ = 1;
  bool inFixedStep_ = false;
  bool inPhase_ = false;
  std::uint64_t phaseSerial_ = 0;
  std::uint64_t frame_ = 0;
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
  return World::Current().deltaTime();
}
inline double unscaledDeltaTime() {
  return World::Current().unscaledDeltaTime();
}
inline double fixedDeltaTime() {
  return World::Current().fixedDeltaTime();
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
