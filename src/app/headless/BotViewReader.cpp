/*
 * Copies the state of the running world into a plain BotView on each call of Read. The UI and the
 * failure hint are looked up in the world, the rest through each class's Instance, and whatever is
 * absent leaves the view's defaults in place. Money, prices and area levels are parsed from label
 * texts, while ownership, pieces and unit positions come from the components. The view keeps no
 * pointers into the world, so it stays usable after the game moves on.
 */
#include "app/headless/BotViewReader.h"

#include <charconv>

#include "engine/physics/Camera.h"
#include "engine/world/World.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/ui/UITemplate.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/board/FailHint.h"
#include "game/hud/Holder.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"
#include "game/tutorial/TutorialFinger.h"

namespace headless::BotViewReader {

namespace {

// Reads digits from `at` up to the first other character, so "45 x" gives 45. No digits, or a
// number too large for an int, gives -1. `at` may equal the length, as after a closing '$', but
// must not exceed it.
int NumberAt(std::string_view s, std::size_t at) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), value);
  return ec == std::errc() && end != s.data() + at ? value : -1;
}

bool Shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

// The result points into the label's own string, so it has to be parsed or copied before that text
// changes.
std::string_view TextOf(const engine::Handle<engine::Text>& label) {
  const engine::Text* t = label.Get();
  return t ? std::string_view(t->text) : std::string_view();
}

// Without a camera the point is the origin, which a caller cannot tell from a real point there.
// The depth is dropped.
engine::Vec2 OnScreen(const engine::Camera* camera, const engine::GameObject& o) {
  if (!camera) return {};
  const engine::Vec3 p = camera->WorldToScreenPoint(o.transform.position());
  return {p.x, p.y};
}

// Several panels can be active at once; the order of the checks decides which one is reported.
BotPanel PanelShown(const Vandrel::Core::UI::UITemplate* ui) {
  if (!ui) return BotPanel::None;
  const auto p = ui->panels();
  // The end panels come over the gameplay one, so they are looked at first.
  if (Shown(p.success)) return BotPanel::Success;
  if (Shown(p.fail)) return BotPanel::Fail;
  if (Shown(p.pause)) return BotPanel::Pause;
  if (Shown(p.mainMenu)) return BotPanel::MainMenu;
  if (Shown(p.gameplay)) return BotPanel::Gameplay;
  return BotPanel::None;
}

// Adds an entry even for a handle that is empty, so an index in v.areas is the same index in
// board.buyAreas.
void ReadAreas(const BuyState& board, const engine::Camera* camera, BotView& v) {
  for (std::size_t i = 0; i < board.buyAreas.size(); ++i) {
    AreaView a;
    const engine::GameObject* area = board.buyAreas[i].Get();
    if (area) {
      a.shown = area->activeInHierarchy();
      a.point = OnScreen(camera, *area);
      if (const auto* holder = area->GetComponent<BuyAreaHolder>()) {
        a.owned = holder->isEnable;
        a.offered = holder->isBuyable;
        // An area not on offer keeps the price at -1.
        if (a.offered) a.areaPrice = PriceOf(TextOf(holder->levelText));
      }
      // The label lists run parallel to the areas by index but may be shorter, hence the size
      // checks.
      if (a.owned) {
        if (i < board.buyTexts.size()) {
          const std::string_view label = TextOf(board.buyTexts[i]);
          a.level = FirstNumberOf(label);
          a.eggPrice = PriceOf(label);
        }
        if (i < board.upgradetexts.size()) a.upgradePrice = PriceOf(TextOf(board.upgradetexts[i]));
      }
      // With no slot or nothing in it, `piece` stays 0, which means empty.
      const auto* slot = area->GetComponent<MergeState>();
      if (const Zorbits* piece = slot ? slot->zorbits.Get() : nullptr) {
        a.piece = piece->zorbitData.level;
        a.group = piece->zorbitData.holdScript;
        a.pieceShown = piece->gameObject().activeInHierarchy();
        a.piecePoint = OnScreen(camera, piece->gameObject());
      }
    }
    v.areas.push_back(a);
  }
}

// Keeps one entry per record, so positions match fights.roadsList. A missing slot object leaves
// the road marked free with its point at the origin.
void ReadRoads(const FightList& fights, const engine::Camera* camera, BotView& v) {
  for (const Roads& record : fights.roadsList) {
    RoadView r;
    if (const engine::GameObject* slotObject = record.road.Get()) {
      const auto* slot = slotObject->GetComponent<MergeState>();
      r.free = !slot || !slot->zorbits;
      r.point = OnScreen(camera, *slotObject);
    }
    v.roads.push_back(r);
  }
}

// The player's units come first, then the enemies. Entries without a Zorbits are skipped, so
// positions here do not match the match's lists.
void ReadUnits(const GameManager& match, BotView& v) {
  auto add = [&](const engine::Handle<engine::GameObject>& h, bool enemy) {
    const engine::GameObject* o = h.Get();
    const auto* z = o ? o->GetComponent<Zorbits>() : nullptr;
    if (!z) return;
    UnitView u;
    u.enemy = enemy;
    u.road = z->zorbitData.roadIndex;
    u.level = z->zorbitData.level;
    const auto* follower = o->GetComponent<PathFollower>();
    // Before its first step a unit stands at its own end of the road.
    if (follower && follower->moved())
      u.ratio = follower->DistanceTravelledRatio();
    else
      u.ratio = enemy ? 1.0f : 0.0f;
    v.units.push_back(u);
  };
  for (const auto& h : match.zorbitList) add(h, false);
  for (const auto& h : match.enemyZorbitList) add(h, true);
}

}  // namespace

// Looks from the end, so an earlier '$' is ignored; a label without one gives -1.
int PriceOf(std::string_view label) {
  const std::size_t dollar = label.rfind('$');
  return dollar == std::string_view::npos ? -1 : NumberAt(label, dollar + 1);
}

// Starts at a digit, so a currency or minus sign before it is skipped: "$120" gives 120. Failure
// gives 0 here, not the -1 of PriceOf.
int FirstNumberOf(std::string_view label) {
  const std::size_t digit = label.find_first_of("0123456789");
  if (digit == std::string_view::npos) return 0;
  const int n = NumberAt(label, digit);
  return n < 0 ? 0 : n;
}

BotView Read() {
  BotView v;
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return v;
  const engine::Camera* camera = engine::Camera::main();

  const auto* ui = world->FindFirstObjectOfType<Vandrel::Core::UI::UITemplate>();
  v.panel = PanelShown(ui);
  if (ui && !ui->levelLabels().empty()) v.levelTitle = TextOf(ui->levelLabels()[0]);
  if (const auto* progress = Vandrel::Core::PrefsBrain::Instance()) v.levelIndex = progress->LevelIndex();

  // Money is the number shown on the HUD, so it is 0 while the label is absent or has no digits.
  if (const Holder* hud = Holder::Instance()) v.money = FirstNumberOf(TextOf(hud->moneyText));
  if (const HolderLevelButtons* buttons = HolderLevelButtons::Instance())
    v.upgradeButton = Shown(buttons->upgradeButton.Get());
  // The text is taken only while the label is active, so a leftover caption on a hidden label is
  // not reported.
  if (const TutorialFinger* tutorial = TutorialFinger::Instance())
    if (const engine::Text* caption = tutorial->tutorialText.Get();
        caption && caption->gameObject().activeInHierarchy())
      v.caption = caption->text;

  if (const auto* hint = world->FindFirstObjectOfType<FailHint>())
    if (const engine::Text* label = hint->hint.Get(); label && label->gameObject().activeInHierarchy())
      v.failHint = label->text;

  if (const BuyState* board = BuyState::Instance()) {
    v.upgradeMode = board->isUpgrading;
    ReadAreas(*board, camera, v);
  }
  if (const FightList* fights = FightList::Instance()) ReadRoads(*fights, camera, v);
  if (const GameManager* match = GameManager::Instance()) {
    v.finished = match->isFinish;
    ReadUnits(*match, v);
  }
  return v;
}

}  // namespace headless::BotViewReader
