#pragma once
// What the board tests share: the gameplay scene booted from the built-in content, as the runner
// boots it, with in-memory settings and a recording log, plus the gestures and looks a test needs
// at the board: the areas, their slots and labels, the road slots, and pointer drags in screen
// space driven frame by frame on the game clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/states/StateBrain.h"
#include "game/GameScene.h"
#include "game/GameTypes.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/board/SetLevelMoney.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/MergeManager.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"
#include "game/tutorial/TutorialFinger.h"
#include "support/CapturingLog.h"
#include "support/PointerGestures.h"

namespace boardtest {

// A settings store that also counts its writes, so a test can tell "stored nothing" from "stored
// the same value again", and notes which writes would reach a file in one step: those of one
// outermost batch, or a write alone outside any.
class CountingPrefs final : public engine::PrefsStore {
 public:
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
    return inner.GetInt(key, defaultValue);
  }
  void SetInt(std::string_view key, std::int32_t value) override {
    writes.emplace_back(key);
    inner.SetInt(key, value);
    Written(key);
  }
  void DeleteKey(std::string_view key) override {
    inner.DeleteKey(key);
    Written(key);
  }
  std::map<std::string, std::int32_t> All() const override { return inner.All(); }
  void BeginBatch() override { ++depth; }
  void EndBatch() override {
    if (--depth == 0 && !open.empty()) steps.push_back(std::move(open)), open.clear();
  }

  engine::MemoryPrefs inner;
  std::vector<std::string> writes;
  // Each step's keys in the order written.
  std::vector<std::vector<std::string>> steps;
  int depth = 0;

 private:
  void Written(std::string_view key) {
    open.emplace_back(key);
    if (depth == 0) steps.push_back(std::move(open)), open.clear();
  }
  std::vector<std::string> open;
};

// Price tables of the test's own, so that every expected price comes from here and a wrong index
// shows as a wrong number: egg prices 1001.., upgrade prices 2001.., area prices 3001...
inline std::int32_t EggPrice(int createLevel) {
  return 1001 + createLevel;
}
inline std::int32_t UpgradePrice(int index) {
  return 2001 + index;
}
inline std::int32_t AreaPrice(int count) {
  return 3001 + count;
}

inline std::string PriceList(std::int32_t (*price)(int), int count) {
  std::string json = "[";
  for (int i = 0; i < count; ++i)
    json += (i ? ", " : "") + std::string("{\"price\": ") + std::to_string(price(i)) + "}";
  return json + "]";
}

// Public, so that tables of cases can drive the fixture from their lambdas.
class BoardTest : public gametest::SampleSceneTest {
 public:
  // Loads the gameplay scene and runs its first frame. `overrides` may change content files
  // before they are read; by default the price tables are replaced by the test's own.
  void Boot(const std::function<void(engine::AssetStore&)>& overrides = {}, bool ownPrices = true) {
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    LoadSampleScene(services, [&](engine::World& w) {
      if (ownPrices) {
        w.assets().SetOverride("Tables/BuyData.json", "/datas", PriceList(EggPrice, 9));
        w.assets().SetOverride("Tables/UpgradeData.json", "/datas", PriceList(UpgradePrice, 8));
        w.assets().SetOverride("Tables/AreaData.json", "/datas", PriceList(AreaPrice, 6));
      }
      if (overrides) overrides(w.assets());
    });
    Frames(1);
  }

  // Stores all four lessons as done, so the tutorial guide neither hides areas nor closes road 0.
  void FinishTutorial() {
    for (const char* key :
         {"tutorialBuyIndex", "tutorialBuyIndexDouble", "tutorialMergeIndex", "tutorialRoadIndex"})
      prefs.inner.SetInt(key, 1);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world->Step(kFrame);
  }

  // ---- the board --------------------------------------------------------------------------------
  BuyState& Board() const { return *BuyState::Instance(); }
  GameManager& Match() const { return *GameManager::Instance(); }
  engine::GameObject& Area(int i) const { return *Board().buyAreas.at(static_cast<std::size_t>(i)).Get(); }
  MergeState& Slot(int i) const { return *Area(i).GetComponent<MergeState>(); }
  BuyAreaHolder& AreaHolder(int i) const { return *Area(i).GetComponent<BuyAreaHolder>(); }
  engine::Text& BuyText(int i) const { return *Board().buyTexts.at(static_cast<std::size_t>(i)).Get(); }
  engine::Text& UpgradeText(int i) const {
    return *Board().upgradetexts.at(static_cast<std::size_t>(i)).Get();
  }
  SetLevelMoney& Record(int i) const { return *BuyText(i).GetComponent<SetLevelMoney>(); }
  Zorbits* Piece(int i) const { return Slot(i).zorbits.Get(); }
  const ZorbitDataObject& Row(int position) const {
    return MergeManager::Instance()->finalZorbitdata->datas.at(static_cast<std::size_t>(position));
  }

  engine::GameObject& Road(int r) const {
    return *FightList::Instance()->roadsList.at(static_cast<std::size_t>(r)).road.Get();
  }
  MergeState& RoadSlot(int r) const { return *Road(r).GetComponent<MergeState>(); }
  engine::Color Border(int r) const { return RoadSlot(r).meshRenderer->materials.at(1).color; }

  // Buys an egg on each area with money to spare, and leaves the balance as it was.
  Zorbits& Buy(int area) {
    const std::int32_t before = Match().moneyValue;
    Match().moneyValue = 1'000'000;
    Board().buyButton(area);
    Match().moneyValue = before;
    Zorbits* piece = Piece(area);
    if (!piece) throw std::runtime_error("no egg was bought on area " + std::to_string(area));
    return *piece;
  }

  // ---- the pointer ------------------------------------------------------------------------------
  engine::Vec2 ScreenOf(const engine::Vec3& point) const {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(point);
    return {p.x, p.y};
  }
  void Pointer(engine::Vec2 at, bool down) {
    world->SetPointer(at, down);
    world->Step(kFrame);
  }
  // Press at `from`, slide to `to` over a few frames, release there.
  void Drag(engine::Vec2 from, engine::Vec2 to) { support::Drag(*world, from, to, /*frames=*/6, kFrame); }
  void DragPiece(Zorbits& piece, const engine::Vec3& toWorld) {
    Drag(ScreenOf(piece.transform().position()), ScreenOf(toWorld));
  }
  // What a release ray at that screen point would hit first, with the default layers.
  engine::GameObject* HitAt(engine::Vec2 at) const {
    engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0}), hit)) return nullptr;
    return &hit.gameObject();
  }

  std::size_t LivePieces() const {
    std::size_t n = 0;
    world->ForEachObject([&](engine::GameObject& o) {
      if (o.alive() && o.GetComponent<Zorbits>()) ++n;
    });
    return n;
  }

  CountingPrefs prefs;
  support::CapturingLog log;
};

}  // namespace boardtest
