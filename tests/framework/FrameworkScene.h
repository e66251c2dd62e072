#pragma once
// What the framework tests share: a component whose callbacks a test fills in, a journal of every
// state notification, and fixtures of a world and of the managers' scene built in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/CutSceneState.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/core/states/LevelFailedState.h"
#include "framework/core/states/LevelSuccessState.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/core/states/PauseState.h"
#include "framework/core/states/StateBrain.h"
#include "framework/services/PoolBrain.h"
#include "framework/services/SoundBrain.h"
#include "support/WorldFixture.h"

namespace fwtest {

namespace St = Vandrel::Core::States;
using Vandrel::Core::GameBrain;
using Vandrel::Core::PrefsBrain;

// A component whose frame callbacks a test fills in; its place in creation order decides whether it
// runs before or after the game brain within a phase.
class Hook final : public engine::Component {
 public:
  std::function<void()> onStart, onFixedUpdate, onUpdate, onLateUpdate;
  void Start() override {
    if (onStart) onStart();
  }
  void FixedUpdate() override {
    if (onFixedUpdate) onFixedUpdate();
  }
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// The notification fields of each state, named here rather than taken from the state classes, so
// that a state wired to the wrong field shows up.
template <class S>
struct StateFields;
#define FWTEST_STATE_FIELDS(Class, Prefix)                                             \
  template <>                                                                          \
  struct StateFields<St::Class> {                                                      \
    static constexpr const char* prefix = #Prefix;                                     \
    static constexpr Vandrel::Core::EventBrain::StateHandler St::Class::*fields[6] = { \
        &St::Class::Prefix##OnBeforeEntered, &St::Class::Prefix##OnEntered,            \
        &St::Class::Prefix##OnExited,        &St::Class::Prefix##OnFixedExecuted,      \
        &St::Class::Prefix##OnExecuted,      &St::Class::Prefix##OnLateExecuted};      \
  };
FWTEST_STATE_FIELDS(MainMenuState, MainMenu_)
FWTEST_STATE_FIELDS(GamePlayState, Gameplay_)
FWTEST_STATE_FIELDS(PauseState, Pause_)
FWTEST_STATE_FIELDS(CutSceneState, CutScene_)
FWTEST_STATE_FIELDS(LevelSuccessState, LevelSuccess_)
FWTEST_STATE_FIELDS(LevelFailedState, LevelFailed_)
#undef FWTEST_STATE_FIELDS

inline constexpr const char* kEventNames[6] = {"OnBeforeEntered", "OnEntered",  "OnExited",
                                               "OnFixedExecuted", "OnExecuted", "OnLateExecuted"};

// Every notification raised, with the frame it was raised in (0 before the first frame; between
// frames N and N+1 it reads N) and the time scale at that moment.
class Journal {
 public:
  struct Entry {
    std::uint64_t frame;
    std::string what;
    double timeScale;
  };
  struct Change {
    St::State* previous;
    St::State* current;
  };

  void WatchAll(St::StateBrain& machine) {
    machine_ = &machine;
    machine.OnStateChanged.Subscribe(this, &Journal::StateChanged);
    Watch<St::MainMenuState>();
    Watch<St::GamePlayState>();
    Watch<St::PauseState>();
    Watch<St::CutSceneState>();
    Watch<St::LevelSuccessState>();
    Watch<St::LevelFailedState>();
  }

  std::vector<std::string> At(std::uint64_t frame) const {
    std::vector<std::string> out;
    for (const auto& e : entries)
      if (e.frame == frame) out.push_back(e.what);
    return out;
  }
  std::vector<std::string> All() const { return Since(0); }
  std::vector<std::string> Since(std::size_t mark) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < entries.size(); ++i) out.push_back(entries[i].what);
    return out;
  }
  std::size_t Count(std::string_view what) const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.what == what; }));
  }
  const Entry* Find(std::string_view what) const {
    for (const auto& e : entries)
      if (e.what == what) return &e;
    return nullptr;
  }
  std::size_t mark() const { return entries.size(); }

  std::vector<Entry> entries;
  std::vector<Change> changes;

 private:
  template <class S>
  void Watch() {
    WatchEach<S>(std::make_index_sequence<6>{});
  }
  template <class S, std::size_t... K>
  void WatchEach(std::index_sequence<K...>) {
    ((S::Instance.get()->*StateFields<S>::fields[K]).Subscribe(this, &Journal::Note<S, K>), ...);
  }
  template <class S, std::size_t K>
  void Note() {
    Add(std::string(StateFields<S>::prefix) + kEventNames[K]);
  }
  void StateChanged() {
    changes.push_back({machine_->_previousState, machine_->_currentState});
    Add("OnStateChanged");
  }
  void Add(std::string what) {
    engine::World& w = engine::World::Current();
    entries.push_back({w.frameCount(), std::move(what), w.timeScale()});
  }

  St::StateBrain* machine_ = nullptr;
};

// The six shared states, in the state machine's order.
inline std::array<St::State*, 6> SharedStates() {
  return {St::MainMenuState::Instance.get(),     St::GamePlayState::Instance.get(),
          St::PauseState::Instance.get(),        St::CutSceneState::Instance.get(),
          St::LevelSuccessState::Instance.get(), St::LevelFailedState::Instance.get()};
}

// A world on the support fixture's capturing services. The states' shared Instances are
// process-wide, so each test starts from none and leaves none behind.
class WorldTest : public support::WorldFixture {
 protected:
  // A level list of three, since the game brain's start-up loads the saved level.
  WorldTest() { contentRoot = MM_TEST_FIXTURES "/levels"; }
  // A derived fixture may pick another content root before this runs.
  void SetUp() override {
    St::ResetSharedStates();
    Vandrel::Core::RegisterFrameworkTypes();
    Rebuild();
  }
  void TearDown() override {
    world.reset();
    St::ResetSharedStates();
  }

  template <class T>
  T* Add(const char* objectName) {
    return world->CreateObject(objectName)->AddComponent<T>();
  }
};

// The managers the game brain starts, each on an object of its own, with a hook before and one after
// the game brain in creation order.
class SceneTest : public WorldTest {
 protected:
  void BuildScene() {
    world->BeginBatch();
    Add<Vandrel::Core::Sounds::SoundBrain>("SoundBrain");
    Add<Vandrel::Core::Pool::PoolBrain>("PoolBrain");
    Add<Vandrel::Core::Level::LevelBrain>("LevelBrain");
    Add<PrefsBrain>("PrefsBrain");
    early = Add<Hook>("Early");
    brain = Add<GameBrain>("GameBrain");
    late = Add<Hook>("Late");
    world->EndBatch();
    journal.WatchAll(brain->stateBrain());
  }
  St::StateBrain& machine() const { return brain->stateBrain(); }
  // Runs frames up to and including `frame`, each of the same duration.
  void StepTo(std::uint64_t frame, double dt) {
    while (world->frameCount() < frame) world->Step(dt);
  }

  Journal journal;
  Hook* early = nullptr;
  GameBrain* brain = nullptr;
  Hook* late = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace fwtest
