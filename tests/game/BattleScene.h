#pragma once
// What the road-battle and tutorial tests share: the gameplay scene booted from the built-in
// content with in-memory settings, a recording log and a recording analytics sink; the roads, the
// spawner and the match; units made by hand where a test needs one at an exact place; pointer drags
// in screen space driven frame by frame on the game clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Animator.h"
#include "engine/world/EventSink.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameScene.h"
#include "game/GameTypes.h"
#include "game/board/BuyState.h"
#include "game/board/DragAndDrop.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/StartSpawn.h"
#include "game/match/Tables.h"
#include "game/match/Zorbits.h"
#include "game/tutorial/TutorialFinger.h"
#include "support/CapturingEvents.h"
#include "support/CapturingLog.h"
#include "support/PointerGestures.h"

namespace battletest {

// Where a test puts its own units: off the roads, where nothing of the scene is in the way, at the
// height of the roads' paths.
inline constexpr float kX = 20;
inline constexpr float kY = 0.35f;

// Owns routines a test starts itself, apart from any game object.
class RoutineOwner final : public engine::Component {};

// Public, so that tables of cases can drive the fixture from their lambdas.
class BattleTest : public gametest::SampleSceneTest {
 public:
  // Loads the gameplay scene, as the runner does, without running a frame.
  void Boot(const std::function<void(engine::AssetStore&)>& overrides = {},
            const engine::ScreenState* screen = nullptr) {
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    services.events = &events;
    services.seed = 7;
    // These tests play the match itself, so its level counts as started from the first frame; the
    // start button's way there is the scenarios' to show.
    LoadSampleScene(
        services,
        [&](engine::World& w) {
          if (screen) w.SetScreen(*screen);
          if (overrides) overrides(w.assets());
        },
        /*levelStarted=*/true);
  }

  // Stores all four lessons as done: spawning on, every road open.
  void FinishTutorial() {
    for (const char* key :
         {"tutorialBuyIndex", "tutorialBuyIndexDouble", "tutorialMergeIndex", "tutorialRoadIndex"})
      prefs.SetInt(key, 1);
  }

  // Ends the level's own spawn loops (their first enemy is due 2 s in), so that only what a test
  // places is on the roads.
  void StopLevelSpawns() {
    std::vector<StartSpawn*> starters;
    world->ForEachObject([&](engine::GameObject& o) {
      if (auto* s = o.GetComponent<StartSpawn>()) starters.push_back(s);
    });
    if (starters.empty()) throw std::runtime_error("the level has no spawn starters");
    for (StartSpawn* s : starters) world->DestroyImmediate(s);
  }

  // A level after the lessons, one frame in, with none of its own spawns: only what a test places
  // is on the roads.
  void BootQuietRoads() {
    FinishTutorial();
    Boot();
    StopLevelSpawns();
    Frames(1);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world->Step(kFrame);
  }
  static int FramesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

  // ---- the battle -------------------------------------------------------------------------------
  EnemySpawner& Spawner() const { return *EnemySpawner::Instance(); }
  FightList& Fights() const { return *FightList::Instance(); }
  GameManager& Match() const { return *GameManager::Instance(); }
  Roads& RoadRecord(int r) const { return Fights().roadsList.at(static_cast<std::size_t>(r)); }
  engine::GameObject& RoadSlotObject(int r) const { return *RoadRecord(r).road.Get(); }
  MergeState& RoadSlot(int r) const { return *RoadSlotObject(r).GetComponent<MergeState>(); }
  engine::BezierPath& RoadPath(int r) const { return *RoadSlot(r).path.Get(); }
  engine::Color Border(int r) const { return RoadSlot(r).meshRenderer->materials.at(1).color; }

  // A unit of level 1 made from the piece template at `at`, facing `facing`, standing still (no
  // path), on road `road`; the player's with its road sensor on, or an enemy as the spawner makes
  // one. With `animated` it carries an animator of its own for the sensors and fights to drive.
  Zorbits& MakeUnit(bool enemy, const engine::Vec3& at, const engine::Quat& facing, int road,
                    bool animated = true) {
    engine::GameObject* templ = Tables::Creature(0).zorbitObject.Get();
    if (!templ) throw std::runtime_error("no piece template at table entry 0");
    engine::GameObject* g = engine::Instantiate(*templ, at, facing);
    auto* unit = g->GetComponent<Zorbits>();
    unit->SetZorbitData(0);
    unit->zorbitData.roadIndex = road;
    if (enemy) {
      world->DestroyImmediate(g->GetComponent<DragAndDrop>());
      world->DestroyImmediate(g->GetComponent<LineCastTrack>());
      g->AddComponent<LineCastEnemy>()->layerTrack = engine::Layers::GetMask({"Enemy", "Player"});
      g->tag = "Enemy";
      g->layer = engine::Layers::Enemy;
      unit->isReady = true;
    } else {
      g->GetComponent<DragAndDrop>()->SetEnabled(false);
      g->GetComponent<LineCastTrack>()->SetEnabled(true);
    }
    if (animated) unit->_animator = g->AddComponent<engine::Animator>();
    return *unit;
  }
  static PathFollower& Follower(Zorbits& unit) { return *unit.GetComponent<PathFollower>(); }
  static engine::Animator* AnimatorOf(Zorbits& unit) { return unit._animator.Get(); }

  // Puts a unit on road r's path at `ratio` of its length and makes that its distance travelled.
  // An enemy walks backwards; its follower must have run once, which places it at the far end.
  void PutOnRoad(Zorbits& unit, int r, float ratio, bool enemy) {
    PathFollower& f = Follower(unit);
    f.path = &RoadPath(r);
    f.isReverse = enemy;
    f.speed = 0;
    if (enemy) Frames(1);
    unit.transform().SetPosition(RoadPath(r).GetPointAtDistance(ratio * RoadPath(r).length()));
    f.OnPathChanged();
  }

  // ---- the board --------------------------------------------------------------------------------
  BuyState& Board() const { return *BuyState::Instance(); }
  TutorialFinger& Tutorial() const { return *TutorialFinger::Instance(); }
  engine::GameObject& Area(int i) const { return *Board().buyAreas.at(static_cast<std::size_t>(i)).Get(); }
  MergeState& Slot(int i) const { return *Area(i).GetComponent<MergeState>(); }

  // Buys an egg on an area with money to spare, and leaves the balance as it was.
  Zorbits& Buy(int area) {
    const std::int32_t before = Match().moneyValue;
    Match().moneyValue = 1'000'000;
    Board().buyButton(area);
    Match().moneyValue = before;
    Zorbits* piece = Slot(area).zorbits.Get();
    if (!piece) throw std::runtime_error("no egg was bought on area " + std::to_string(area));
    return *piece;
  }

  // ---- the pointer ------------------------------------------------------------------------------
  engine::Vec2 ScreenOf(const engine::Vec3& at) const {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(at);
    return {p.x, p.y};
  }
  void Pointer(engine::Vec2 at, bool down) {
    world->SetPointer(at, down);
    world->Step(kFrame);
  }
  // Press on the piece, slide to `to` over a few frames; the last frame is the release.
  void DragPiece(Zorbits& piece, const engine::Vec3& to) {
    support::Drag(*world, ScreenOf(piece.transform().position()), ScreenOf(to), /*frames=*/6, kFrame);
  }

  // Live scene objects with that component.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> found;
    world->ForEachObject([&](engine::GameObject& o) {
      if (auto* c = o.GetComponent<T>()) found.push_back(c);
    });
    return found;
  }

  std::size_t ErrorCount() const { return log.errors().size(); }
  int LogCount(std::string_view line) const {
    int n = 0;
    for (const auto& l : log.infos()) n += l == line;
    return n;
  }

  engine::MemoryPrefs prefs;
  support::CapturingLog log;
  support::CapturingEvents events;
};

}  // namespace battletest
