#include "game/board/BuyState.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Tweens.h"
#include "engine/world/Instantiate.h"
#include "engine/world/Pointer.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/Required.h"
#include "framework/core/StoredInt.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/PauseState.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/SetLevelMoney.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastTrack.h"
#include "game/match/MatchPhase.h"
#include "game/match/MergeManager.h"
#include "game/match/MergeState.h"
#include "game/match/Tables.h"
#include "game/match/Zorbits.h"
#include "game/screen/PieceShake.h"
#include "game/screen/ScreenPlacement.h"
#include "game/screen/SpriteButton.h"
#include "game/sounds/GameSounds.h"
#include "game/tutorial/TutorialFinger.h"
#include "game/tutorial/UpgradeLesson.h"

using Vandrel::Core::Required;

namespace {
constexpr const char* kActiveAreas = "activeAreas";
constexpr const char* kBuyAreasCount = "buyAreasCount";
constexpr std::size_t kTopLevel = 9;

GameManager& Match() {
  return Required(GameManager::Instance(), "GameManager");
}
TutorialFinger& Tutorial() {
  return Required(TutorialFinger::Instance(), "TutorialFinger");
}

void SetShown(const engine::Handle<engine::Text>& label, bool shown) {
  if (auto* l = label.Get()) l->gameObject().SetActive(shown);
}
}  // namespace

void BuyState::Fields(engine::FieldVisitor& f) {
  f("buyAreas", buyAreas);
  f("buyTexts", buyTexts);
  f("startHeight", startHeight);
  f("destinationTag", destinationTag);
  f("layer", layer);
  f("buyIndexs", buyIndexs);
  f("upgradeButtons", upgradeButtons);
  f("isUpgrading", isUpgrading);
  f("upgradetexts", upgradetexts);
}

engine::GameObject* BuyState::Area(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= buyAreas.size()) return nullptr;
  return buyAreas[static_cast<std::size_t>(index)].Get();
}

engine::GameObject* BuyState::GuidedArea(std::size_t index) const {
  return index < buyAreas.size() ? Area(static_cast<std::int32_t>(index)) : nullptr;
}

std::int32_t BuyState::CheapestUpgrade(std::int32_t& area) const {
  std::int32_t best = -1;
  area = -1;
  for (std::int32_t i = 0; i < activeAreas; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const engine::Text* label = k < buyTexts.size() ? buyTexts[k].Get() : nullptr;
    const auto* record = label ? label->GetComponent<SetLevelMoney>() : nullptr;
    const engine::GameObject* at = Area(i);
    const auto* holder = at ? at->GetComponent<BuyAreaHolder>() : nullptr;
    if (!record || !holder || !holder->isEnable || record->level > 8 || record->level < 1) continue;
    const std::int32_t price = Tables::UpgradePrice(record->level - 1);
    if (best < 0 || price < best) {
      best = price;
      area = i;
    }
  }
  return best;
}

bool BuyState::PieceWithinReach() const {
  const GameManager* match = GameManager::Instance();
  for (std::int32_t i = 0; i < activeAreas; ++i) {
    engine::GameObject* area = Area(i);
    auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
    auto* holder = area ? area->GetComponent<BuyAreaHolder>() : nullptr;
    if (!slot || !holder || !holder->isEnable) continue;
    if (slot->zorbits) return true;
    if (area->activeInHierarchy() && match && match->moneyValue >= Tables::EggPrice(slot->createLevel))
      return true;
  }
  return false;
}

void BuyState::LessonChanged() {
  OfferLevelButtons();
}

// A new match starts outside upgrade mode: leaving a level with it open (the pause menu, the exit
// button) closes it.
void BuyState::OnLevelLoaded() {
  if (isUpgrading) {
    HolderLevelButtons* buttons = HolderLevelButtons::Instance();
    engine::GameObject* upgrade = buttons ? buttons->upgradeButton.Get() : nullptr;
    if (engine::Button* done = doneButton_.Get()) disableButton(done);
    CloseButton(upgrade ? upgrade->GetComponent<engine::Button>() : nullptr);
  }
  Tutorial().CheckStartCondition();
  OfferLevelButtons();
}

void BuyState::OfferLevelButtons() {
  HolderLevelButtons* buttons = HolderLevelButtons::Instance();
  if (!buttons) return;
  const GameManager* match = GameManager::Instance();
  const TutorialFinger* tutorial = TutorialFinger::Instance();
  const bool offered = MatchPhase::Playing() && match && !match->isFinish &&
                       !(tutorial && tutorial->LessonHidesLevelButtons());
  if (auto* exit = buttons->exitButton.Get()) exit->SetActive(offered);
  if (auto* upgrade = buttons->upgradeButton.Get()) upgrade->SetActive(offered && !isUpgrading);
  if (engine::Button* done = doneButton_.Get()) done->gameObject().SetActive(offered && isUpgrading);
}

// Leaving the pause state sets the clock going again; upgrade mode keeps it stopped.
void BuyState::OnPauseExited() {
  if (!isUpgrading) return;
  timeScaleBeforeUpgrade_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
}

void BuyState::OnDestroy() {
  if (auto* brain = Vandrel::Core::GameBrain::Instance())
    brain->stateBrain().OnStateChanged.Unsubscribe(this, &BuyState::OfferLevelButtons);
  if (auto* levels = Vandrel::Core::Level::LevelBrain::Instance())
    levels->OnLevelInitialized.Unsubscribe(this, &BuyState::OnLevelLoaded);
  if (auto* pause = Vandrel::Core::States::PauseState::Instance.get())
    pause->Pause_OnExited.Unsubscribe(this, &BuyState::OnPauseExited);
}

void BuyState::Start() {
  if (auto* brain = Vandrel::Core::GameBrain::Instance())
    brain->stateBrain().OnStateChanged.Subscribe(this, &BuyState::OfferLevelButtons);
  if (auto* levels = Vandrel::Core::Level::LevelBrain::Instance())
    levels->OnLevelInitialized.Subscribe(this, &BuyState::OnLevelLoaded);
  if (auto* pause = Vandrel::Core::States::PauseState::Instance.get())
    pause->Pause_OnExited.Subscribe(this, &BuyState::OnPauseExited);
  // Two areas are owned from the start and six more can be bought, one at a time: the count bought
  // follows from the count owned, whatever the store says.
  activeAreas = Vandrel::Core::StoredInt(kActiveAreas, 2, 2, 8);
  buyAreasCount = Vandrel::Core::StoredInt(kBuyAreasCount, 0, 0, 6);
  if (buyAreasCount != activeAreas - 2) {
    // The larger of the two wins: a player never loses an area they paid for.
    const std::int32_t owned = std::max(activeAreas, buyAreasCount + 2);
    engine::Debug::Log("[BuyState] Stored activeAreas " + std::to_string(activeAreas) +
                       " and buyAreasCount " + std::to_string(buyAreasCount) + " disagree; using " +
                       std::to_string(owned) + " and " + std::to_string(owned - 2) + ".");
    activeAreas = owned;
    buyAreasCount = owned - 2;
    engine::Prefs::SetInt(kActiveAreas, activeAreas);
    engine::Prefs::SetInt(kBuyAreasCount, buyAreasCount);
  }
  for (std::int32_t i = 0; i < activeAreas; ++i) {
    engine::GameObject* area = Area(i);
    if (!area) continue;
    area->SetActive(true);
    if (auto* holder = area->GetComponent<BuyAreaHolder>()) {
      holder->isEnable = true;
      holder->isBuyable = false;
    }
  }
  // An area not owned takes no egg, upgrade or drop, whatever the scene authored for it; the
  // offered one is marked below.
  for (std::size_t i = static_cast<std::size_t>(std::max(activeAreas, 0)); i < buyAreas.size(); ++i)
    if (engine::GameObject* area = buyAreas[i].Get())
      if (auto* holder = area->GetComponent<BuyAreaHolder>()) {
        holder->isEnable = false;
        holder->isBuyable = false;
      }
  RestorePieces();
  if (activeAreas > 7) {
    Tutorial().CheckStartCondition();
    return;
  }
  engine::Debug::Log(std::to_string(activeAreas));
  Offer(activeAreas);
  Tutorial().CheckStartCondition();
}

void BuyState::Offer(std::int32_t index) {
  engine::GameObject* area = Area(index);
  if (!area) return;
  area->SetActive(true);
  auto* holder = area->GetComponent<BuyAreaHolder>();
  if (engine::GameObject* frame = Tutorial().templateForBorder.Get()) {
    engine::GameObject* copy = engine::Instantiate(*frame, &area->transform);
    copy->transform.localPosition += copy->transform.localRotation.get() * engine::Vec3{0, 0, 0.265f};
    if (holder) holder->borderHolder = copy;
  }
  if (!holder) return;
  if (auto* art = holder->Art.Get()) art->SetActive(false);
  if (auto* label = holder->levelText.Get())
    label->text = "BUY AREA $" + std::to_string(Tables::AreaPrice(buyAreasCount));
  holder->isEnable = false;
  holder->isBuyable = true;
}

void BuyState::Update() {
  if (TutorialFinger* tutorial = TutorialFinger::Instance()) tutorial->KeepLessonsPossible();
  if (!engine::Input::GetPointerDown() || MatchPhase::Paused()) return;
  GameManager* match = GameManager::Instance();
  if (!match || match->isFinish) return;
  engine::RaycastHit hit;
  if (!ScreenPlacement::RaycastPointer(transform().position(), hit, layer)) return;
  engine::GameObject& target = hit.gameObject();
  if (!target.CompareTag(destinationTag)) return;
  if (auto* tap = target.GetComponent<SpriteButton>()) tap->onClick.Invoke();
}

// Every purchase (an egg, an area, an upgrade) pays here, and sounds so.
void BuyState::Pay(std::int32_t price) {
  Match().changeMoney(-price);
  GameSounds::Play(GameSound::Buy);
}

void BuyState::buyButton(std::int32_t value) {
  engine::GameObject* area = Area(value);
  auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
  if (!slot || slot->zorbits) return;
  const std::int32_t price = Tables::EggPrice(slot->createLevel);
  auto* holder = area->GetComponent<BuyAreaHolder>();
  if (Match().moneyValue < price || isUpgrading || !holder || !holder->isEnable) return;

  // The lesson counters and the payment are stored in one step.
  engine::Prefs::Batch purchase;
  TutorialFinger& tutorial = Tutorial();
  if (tutorial.tutorialBuyIndex() > 0) tutorial.IncreaseIndex(TutorialNames::tutorialBuyIndexDouble);
  tutorial.IncreaseIndex(TutorialNames::tutorialBuyIndex);

  Zorbits* zorbits = PlacePiece(value, slot->createLevel);
  if (zorbits) ShakePiece(zorbits->transform());
  StorePiece(slot, zorbits ? zorbits->zorbitData.level : 0);
  Pay(price);
}

Zorbits* BuyState::PlacePiece(std::int32_t index, std::int32_t position) {
  engine::GameObject* area = Area(index);
  auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
  if (!slot) return nullptr;
  engine::GameObject* templ = Tables::Creature(position).zorbitObject.Get();
  if (!templ) throw std::runtime_error("[MergeManager] no piece template at " + std::to_string(position));
  engine::GameObject* piece = engine::Instantiate(
      *templ, area->transform.position() + engine::Vec3{0, -0.1f, 0}, engine::Quat::Identity());
  auto* zorbits = piece->GetComponent<Zorbits>();
  slot->zorbits = zorbits;
  if (zorbits) zorbits->myMergeState = slot;
  if (static_cast<std::size_t>(index) < buyTexts.size())
    SetShown(buyTexts[static_cast<std::size_t>(index)], false);
  piece->transform.SetParent(&area->transform, true);
  if (zorbits) zorbits->zorbitData.holdScript = 0;
  if (auto* sensor = piece->GetComponent<LineCastTrack>()) sensor->SetEnabled(false);
  return zorbits;
}

std::string BuyState::PieceKey(std::size_t index) {
  return "piece_" + std::to_string(index);
}

void BuyState::StorePiece(const MergeState* slot, std::int32_t level) const {
  if (!slot) return;
  for (std::size_t i = 0; i < buyAreas.size(); ++i)
    if (buyAreas[i].Get() == &slot->gameObject()) {
      engine::Prefs::SetInt(PieceKey(i), level);
      return;
    }
}

// The board as it was left: each stored piece back on its area, as bought but unpaid. What the
// game could not have left is mended with a log line and stored so: a piece on an area not owned
// moves to the first free owned one (or goes, with none free), and while a lesson before the first
// merge is due the board holds only what the lessons before it bought, on the lessons' own areas
// (none for the first buy; the first egg on area 0 for the second; both eggs on areas 0 and 1 for
// the merge), so that the finger never points at an area it cannot use.
void BuyState::RestorePieces() {
  // Every mended key in one step.
  engine::Prefs::Batch mended;
  const std::size_t areas = buyAreas.size();
  // A level the creature table has (nine in a sound table).
  const MergeManager* tables = MergeManager::Instance();
  const ZorbitData* creatures = tables ? tables->finalZorbitdata.Get() : nullptr;
  const auto top =
      static_cast<std::int32_t>(std::min<std::size_t>(kTopLevel, creatures ? creatures->datas.size() : 0));
  std::vector<std::int32_t> stored(areas, 0), placed(areas, 0);
  for (std::size_t i = 0; i < areas; ++i) stored[i] = Vandrel::Core::StoredInt(PieceKey(i), 0, 0, top);

  TutorialFinger& tutorial = Tutorial();
  std::size_t allowed = areas;
  if (tutorial.tutorialBuyIndex() <= 0)
    allowed = 0;
  else if (tutorial.tutorialBuyIndexDouble() <= 0)
    allowed = 1;
  else if (tutorial.tutorialMergeIndex() <= 0)
    allowed = 2;
  const bool lessonAreas = allowed < areas;
  const auto owned =
      static_cast<std::size_t>(std::clamp<std::int32_t>(activeAreas, 0, static_cast<std::int32_t>(areas)));

  std::size_t kept = 0;
  for (std::size_t i = 0; i < areas; ++i) {
    if (stored[i] == 0) continue;
    std::size_t to = i;
    if (kept >= allowed) {
      to = areas;
    } else if (lessonAreas) {
      to = kept;
    } else if (i >= owned) {
      to = 0;
      while (to < owned && (placed[to] != 0 || stored[to] != 0)) ++to;
      if (to >= owned) to = areas;
    }
    if (to >= areas) {
      engine::Debug::Log("[BuyState] Stored " + PieceKey(i) + " = " + std::to_string(stored[i]) +
                         " has no place on the board now; it is not brought back.");
      continue;
    }
    if (to != i)
      engine::Debug::Log("[BuyState] Stored " + PieceKey(i) + " = " + std::to_string(stored[i]) +
                         " is brought back on area " + std::to_string(to) + ".");
    placed[to] = stored[i];
    ++kept;
  }

  for (std::size_t i = 0; i < areas; ++i) {
    if (placed[i] != stored[i]) engine::Prefs::SetInt(PieceKey(i), placed[i]);
    if (placed[i] == 0) continue;
    if (i < buyTexts.size())
      if (engine::Text* label = buyTexts[i].Get())
        if (auto* record = label->GetComponent<SetLevelMoney>()) record->Load();
    PlacePiece(static_cast<std::int32_t>(i), placed[i] - 1);
  }
}

void BuyState::buyUIBUtton(std::int32_t index) {
  if (buyAreasCount > 5) return;
  const std::int32_t price = Tables::AreaPrice(buyAreasCount);
  engine::GameObject* area = Area(index);
  auto* holder = area ? area->GetComponent<BuyAreaHolder>() : nullptr;
  if (Match().moneyValue < price || !holder || !holder->isBuyable || isUpgrading) return;

  // The area, its payment and the count of areas bought are stored in one step.
  engine::Prefs::Batch purchase;
  holder->isEnable = true;
  holder->isBuyable = false;
  if (auto* frame = holder->borderHolder.Get()) frame->SetActive(false);
  if (auto* art = holder->Art.Get()) art->SetActive(true);
  if (auto* label = holder->levelText.Get()) label->text = "LEVEL 1 $" + std::to_string(Tables::EggPrice(0));
  if (auto* label = holder->upgradeText.Get())
    label->text = "UPGRADE LEVEL 2 $" + std::to_string(Tables::UpgradePrice(0));
  activeAreas += 1;
  engine::Prefs::SetInt(kActiveAreas, activeAreas);
  Pay(price);
  buyAreasCount += 1;
  engine::Prefs::SetInt(kBuyAreasCount, buyAreasCount);
  if (activeAreas == 8) return;
  Offer(activeAreas);
}

void BuyState::SetBuyLevel(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= buyTexts.size()) return;
  engine::Text* label = buyTexts[static_cast<std::size_t>(index)].Get();
  auto* record = label ? label->GetComponent<SetLevelMoney>() : nullptr;
  engine::GameObject* area = Area(index);
  auto* holder = area ? area->GetComponent<BuyAreaHolder>() : nullptr;
  if (!record || !holder) return;
  const std::int32_t level = record->level;
  if (level > 8 || !isUpgrading || !holder->isEnable) return;
  const std::int32_t price = Tables::UpgradePrice(level - 1);
  if (Match().moneyValue < price) return;
  engine::Debug::Log("1");
  // Paid for and stored in one step: no level without its payment, no payment without its level.
  engine::Prefs::Batch upgrade;
  Pay(price);
  record->SaveLevel();
  if (UpgradeLesson* lesson = UpgradeLesson::Instance()) lesson->Upgraded();
}

// Upgrade mode hides the pieces and the offer, swaps every owned area's labels, and stops the clock;
// leaving it undoes all of that.
void BuyState::ShowBoard(bool upgrading) {
  if (activeAreas <= 7)
    if (engine::GameObject* offered = Area(activeAreas)) offered->SetActive(!upgrading);
  for (std::int32_t i = 0; i < activeAreas; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (k < buyTexts.size()) SetShown(buyTexts[k], !upgrading);
    if (k < upgradetexts.size()) SetShown(upgradetexts[k], upgrading);
    engine::GameObject* area = Area(i);
    auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
    if (Zorbits* piece = slot ? slot->zorbits.Get() : nullptr) piece->gameObject().SetActive(!upgrading);
  }
}

void BuyState::OpenButton(engine::Button* button) {
  doneButton_ = button;
  if (button) {
    button->gameObject().SetActive(true);
    button->SetEnabled(true);
  }
  // Opened twice, the clock to go back to is still the one before the first.
  if (!isUpgrading) timeScaleBeforeUpgrade_ = engine::Time::timeScale();
  isUpgrading = true;
  ShowBoard(true);
  engine::Time::SetTimeScale(0);
  OfferLevelButtons();
}

void BuyState::CloseButton(engine::Button* button) {
  // Back to the clock of before: still stopped when upgrade mode was opened in the pause.
  engine::Time::SetTimeScale(isUpgrading ? timeScaleBeforeUpgrade_ : 1);
  if (button) {
    button->gameObject().SetActive(true);
    button->SetEnabled(true);
  }
  isUpgrading = false;
  ShowBoard(false);
  OfferLevelButtons();
}

void BuyState::disableButton(engine::Button* button) {
  if (!button) return;
  button->gameObject().SetActive(false);
  button->SetEnabled(false);
}
