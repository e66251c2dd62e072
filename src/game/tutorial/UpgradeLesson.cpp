#include "game/tutorial/UpgradeLesson.h"

#include <cstdint>

#include "engine/prefs/Prefs.h"
#include "engine/scene/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/StoredInt.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/core/states/LevelFailedState.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/screen/ScreenPlacement.h"
#include "game/tutorial/GuidedBoard.h"
#include "game/tutorial/TutorialFinger.h"

using Vandrel::Core::StoredInt;

GuidedBoard* UpgradeLesson::Board() {
  // Kept while the board lives, as a manager is.
  auto* board = dynamic_cast<GuidedBoard*>(board_.Get());
  if (!board) {
    board = engine::FindFirstObjectOfType<GuidedBoard>();
    board_ = dynamic_cast<engine::Component*>(board);
  }
  return board;
}

void UpgradeLesson::Start() {
  done_ = StoredInt(kDoneKey, 0, 0, 1) > 0;
  if (auto* failed = Vandrel::Core::States::LevelFailedState::Instance.get())
    failed->LevelFailed_OnEntered.Subscribe(this, &UpgradeLesson::OnLevelFailed);
}

void UpgradeLesson::OnDestroy() {
  if (auto* failed = Vandrel::Core::States::LevelFailedState::Instance.get())
    failed->LevelFailed_OnEntered.Unsubscribe(this, &UpgradeLesson::OnLevelFailed);
}

void UpgradeLesson::OnLevelFailed() {
  lossPending_ = true;
}

void UpgradeLesson::Upgraded() {
  if (!done_) engine::Prefs::SetInt(kDoneKey, 1);
  done_ = true;
  shownThisMatch_ = false;
  Hide();
}

// A match in which the lesson showed and was not followed counts towards letting it go.
void UpgradeLesson::EndOfShowing() {
  if (!shownThisMatch_ || done_) return;
  shownThisMatch_ = false;
  const std::int32_t shown = StoredInt(kShownKey, 0, 0, INT32_MAX - 1) + 1;
  engine::Prefs::Batch store;
  engine::Prefs::SetInt(kShownKey, shown);
  if (shown >= matchesShown) {
    engine::Prefs::SetInt(kDoneKey, 1);
    done_ = true;
  }
}

void UpgradeLesson::NewMatch(GameManager* match) {
  EndOfShowing();
  match_ = match;
  // The match after a lost one (a retry, or a start from the menu) is the one that may offer it
  // with less money to spare.
  if (match) {
    afterLoss_ = lossPending_;
    lossPending_ = false;
  }
  // A new level's start hides the tutorial's caption and finger: shown again when due.
  step_ = Step::Hidden;
  pointedArea_ = -2;
  // The lessons done when the match was made: the match that teaches the road is not also the
  // one that teaches upgrades.
  const TutorialFinger* tutorial = TutorialFinger::Instance();
  firstLessonsDone_ = tutorial && tutorial->tutorialBuyIndex() > 0 &&
                      tutorial->tutorialBuyIndexDouble() > 0 && tutorial->tutorialMergeIndex() > 0 &&
                      tutorial->tutorialRoadIndex() > 0;
}

bool UpgradeLesson::InPlay(const GameManager* match) const {
  if (!match || match->isFinish) return false;
  auto* brain = Vandrel::Core::GameBrain::Instance();
  auto* play = Vandrel::Core::States::GamePlayState::Instance.get();
  return brain && play && brain->stateBrain()._currentState == play;
}

void UpgradeLesson::Update() {
  if (done_) {
    if (step_ != Step::Hidden) Hide();
    return;
  }
  GameManager* match = GameManager::Instance();
  if (match != match_.Get()) NewMatch(match);
  if (done_ || !firstLessonsDone_) return;
  if (match && match->isFinish) {
    if (step_ != Step::Hidden) Hide();
    EndOfShowing();
    return;
  }
  // Paused, or between matches: the lesson keeps its place and shows again with the match.
  if (!InPlay(match)) return;
  GuidedBoard* board = Board();
  if (!board) return;
  std::int32_t area = -1;
  const std::int32_t price = board->CheapestUpgrade(area);
  const bool affordable = price >= 0 && match->moneyValue >= price;
  const bool due =
      affordable && (step_ != Step::Hidden || afterLoss_ ||
                     static_cast<double>(match->moneyValue) >= spareFactor * static_cast<float>(price));
  if (board->GuidedUpgrading()) {
    // Upgrade mode, whether the lesson led there or not: what an upgrade does, and where to tap
    // when one is affordable.
    Show(Step::Area, affordable ? area : -1);
  } else if (due && UpgradeButtonShown()) {
    Show(Step::Button, -1);
  } else if (step_ != Step::Hidden) {
    Hide();
  }
}

// The lesson never points at a button that is not there.
bool UpgradeLesson::UpgradeButtonShown() {
  HolderLevelButtons* buttons = HolderLevelButtons::Instance();
  engine::GameObject* button = buttons ? buttons->upgradeButton.Get() : nullptr;
  return button && button->activeInHierarchy();
}

void UpgradeLesson::Show(Step step, std::int32_t area) {
  TutorialFinger* tutorial = TutorialFinger::Instance();
  if (!tutorial) return;
  if (step == step_ && area == pointedArea_) return;
  step_ = step;
  pointedArea_ = area;
  shownThisMatch_ = true;
  if (engine::Text* caption = tutorial->tutorialText.Get()) {
    caption->text = step == Step::Button ? kButtonCaption : kAreaCaption;
    caption->gameObject().SetActive(true);
  }
  engine::GameObject* finger = tutorial->tutorialObject.Get();
  auto* rect = finger ? finger->GetComponent<engine::RectTransform>() : nullptr;
  bool placed = false;
  if (rect && step == Step::Button) {
    HolderLevelButtons* buttons = HolderLevelButtons::Instance();
    engine::GameObject* button = buttons ? buttons->upgradeButton.Get() : nullptr;
    if (auto* at = button ? button->GetComponent<engine::RectTransform>() : nullptr) {
      const engine::Vec2 centre = ScreenPlacement::PivotOnScreen(*at);
      const float scale = at->CanvasScale();
      ScreenPlacement::PlaceAt(*rect, {centre.x + buttonOffset.x * scale, centre.y + buttonOffset.y * scale});
      placed = true;
    }
  } else if (rect && area >= 0) {
    GuidedBoard* board = Board();
    if (engine::GameObject* target = board ? board->GuidedArea(static_cast<std::size_t>(area)) : nullptr) {
      ScreenPlacement::PlaceAt(*rect,
                               ScreenPlacement::WorldToScreen(target->transform.position() + areaOffset));
      placed = true;
    }
  }
  if (finger) {
    finger->SetActive(placed);
    if (auto* animator = finger->GetComponent<engine::Animator>()) animator->SetBool("isTapTap", true);
  }
}

void UpgradeLesson::Hide() {
  step_ = Step::Hidden;
  pointedArea_ = -2;
  TutorialFinger* tutorial = TutorialFinger::Instance();
  if (!tutorial) return;
  if (engine::Text* caption = tutorial->tutorialText.Get()) caption->gameObject().SetActive(false);
  if (engine::GameObject* finger = tutorial->tutorialObject.Get()) finger->SetActive(false);
}
