#include "game/tutorial/TutorialFinger.h"

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"
#include "framework/core/StoredInt.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"
#include "game/screen/ScreenPlacement.h"

GuidedBoard* TutorialFinger::Board() {
  // Kept while the board lives, as a manager is.
  auto* board = dynamic_cast<GuidedBoard*>(board_.Get());
  if (!board) {
    board = engine::FindFirstObjectOfType<GuidedBoard>();
    board_ = dynamic_cast<engine::Component*>(board);
  }
  return board;
}

engine::GameObject* TutorialFinger::BoardArea(std::size_t index) {
  GuidedBoard* board = Board();
  return board ? board->GuidedArea(index) : nullptr;
}

// The fingertip is the finger's pivot, so the finger touches the area's own screen point: an
// offset in the world below the area missed it (by 46 px on a 360 x 800 phone, on every screen in
// proportion), whatever the screen's size or shape.
engine::Vec2 TutorialFinger::AreaPoint(std::size_t index, engine::Vec3 offset) {
  engine::GameObject* area = BoardArea(index);
  return area ? ScreenPlacement::WorldToScreen(area->transform.position() + offset) : engine::Vec2{};
}

std::int32_t TutorialFinger::Counter(TutorialNames name) {
  // A lesson counter counts up from 0; a negative one reads as a lesson not yet given.
  return Vandrel::Core::StoredInt(ToString(name), 0, 0, INT32_MAX);
}

void TutorialFinger::IncreaseIndex(TutorialNames tutorialName) {
  const std::string key(ToString(tutorialName));
  const std::int32_t v = Vandrel::Core::StoredInt(key, 0, 0, INT32_MAX);
  // A repeated call for a finished lesson neither writes the store nor rebuilds the display, so
  // the counter goes from 0 to 1 and stays there.
  if (v > 0) return;
  engine::Prefs::SetInt(key, v + 1);
  CheckStartCondition();
}

void TutorialFinger::ShowCaption(const char* caption, bool withFinger) {
  if (engine::Text* text = tutorialText.Get()) {
    text->text = caption;
    text->gameObject().SetActive(true);
  }
  if (withFinger)
    if (engine::GameObject* finger = tutorialObject.Get()) finger->SetActive(true);
}

void TutorialFinger::PlaceFinger(engine::Vec2 screen, bool tapping) {
  engine::GameObject* finger = tutorialObject.Get();
  if (!finger) return;
  // A new placement ends the sweep that was running.
  if (sweep_) engine::Tweens::Kill(sweep_);
  sweep_ = 0;
  if (auto* rect = finger->GetComponent<engine::RectTransform>()) ScreenPlacement::PlaceAt(*rect, screen);
  if (auto* animator = finger->GetComponent<engine::Animator>()) animator->SetBool("isTapTap", tapping);
}

void TutorialFinger::Sweep(engine::Vec2 from, engine::Vec2 to) {
  // Must come first: it ends the previous sweep and moves the anchors to the corner from which the
  // target below is measured.
  PlaceFinger(from, false);
  engine::GameObject* finger = tutorialObject.Get();
  auto* rect = finger ? finger->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  sweep_ = engine::Tweens::MoveAnchoredTo(*rect, ScreenPlacement::AnchoredFor(*rect, to), 1.0f);
  engine::Tweens::SetLoopYoyo(sweep_);
}

void TutorialFinger::SetArea(std::size_t index, bool shown) {
  if (engine::GameObject* area = BoardArea(index)) area->SetActive(shown);
}

void TutorialFinger::HideExitButton() {
  if (HolderLevelButtons* buttons = HolderLevelButtons::Instance())
    if (engine::GameObject* exit = buttons->exitButton.Get()) exit->SetActive(false);
}

void TutorialFinger::SetFirstRoadTag(const char* tag) {
  FightList* fights = FightList::Instance();
  Roads* first = fights ? fights->Road(0) : nullptr;
  if (engine::GameObject* road = first ? first->road.Get() : nullptr) road->tag = tag;
}

void TutorialFinger::TutorialFirstStep() {
  if (tutorialBuyIndex() > 0) return;
  engine::Debug::Log("Buy yapılması gerek");
  ShowCaption("BUY EGG", true);
  PlaceFinger(AreaPoint(0), true);
  SetArea(1, false);
  SetArea(2, false);
  HideExitButton();
}

void TutorialFinger::TutorialFirstStepDouble() {
  if (tutorialBuyIndex() <= 0 || tutorialBuyIndexDouble() > 0) return;
  engine::Debug::Log("2. Buy yapılması gerek");
  ShowCaption("BUY ANOTHER EGG", true);
  PlaceFinger(AreaPoint(1), true);
  SetArea(1, true);
  SetArea(2, false);
  HideExitButton();
}

void TutorialFinger::TutorialSecondStep() {
  if (tutorialBuyIndex() <= 0 || tutorialBuyIndexDouble() <= 0 || tutorialMergeIndex() > 0) return;
  engine::Debug::Log("Merge yapılması gerek");
  ShowCaption("MERGE EGGS", true);
  Sweep(AreaPoint(0), AreaPoint(1));
  SetArea(1, true);
  SetArea(2, false);
  HideExitButton();
}

bool TutorialFinger::MergeLessonDue() const {
  return tutorialBuyIndex() > 0 && tutorialBuyIndexDouble() > 0 && tutorialMergeIndex() <= 0;
}

bool TutorialFinger::RoadLessonDue() const {
  return tutorialBuyIndex() > 0 && tutorialBuyIndexDouble() > 0 && tutorialMergeIndex() > 0 &&
         tutorialRoadIndex() <= 0;
}

bool TutorialFinger::LessonHidesLevelButtons() const {
  return tutorialRoadIndex() <= 0 &&
         (tutorialBuyIndex() <= 0 || tutorialBuyIndexDouble() <= 0 || tutorialMergeIndex() <= 0);
}

bool TutorialFinger::MergeLessonPossible() {
  std::int32_t levels[2] = {};
  for (std::size_t i = 0; i < 2; ++i) {
    engine::GameObject* area = BoardArea(i);
    auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
    if (!slot) return true;
    const Zorbits* piece = slot->zorbits.Get();
    levels[i] = piece ? piece->zorbitData.level : slot->createLevel + 1;
  }
  // The highest level merges no further.
  return levels[0] == levels[1] && levels[0] <= 8;
}

void TutorialFinger::KeepLessonsPossible() {
  // Progress stored by an earlier build may have areas 0 and 1 at different levels: their eggs
  // never merge, so the lesson is passed over and the road lesson takes any piece.
  if (mergeLesson_ && !MergeLessonPossible()) {
    mergeLesson_ = false;
    engine::Debug::Log(
        "[TutorialFinger] Areas 0 and 1 give eggs that do not merge; the merge lesson is passed over.");
    IncreaseIndex(TutorialNames::tutorialMergeIndex);
    return;
  }
  EnemySpawner* spawner = EnemySpawner::Instance();
  if (!spawner || (!roadLesson_ && !spawner->enemiesWait())) return;
  GuidedBoard* board = Board();
  const bool wait = roadLesson_ && (!board || board->PieceWithinReach());
  // With no piece on the board and no money for an egg the lesson cannot be done: the waves come,
  // and the lost level's consolation buys the next egg.
  if (spawner->enemiesWait() && !wait && roadLesson_)
    engine::Debug::Log("[TutorialFinger] No piece on the board and no money for an egg; the enemies march.");
  spawner->SetEnemiesWait(wait);
}

void TutorialFinger::CheckStartCondition() {
  ShowLesson();
  mergeLesson_ = MergeLessonDue();
  roadLesson_ = RoadLessonDue();
  KeepLessonsPossible();
  if (GuidedBoard* board = Board()) board->LessonChanged();
}

void TutorialFinger::ShowLesson() {
  TutorialFirstStep();
  TutorialFirstStepDouble();
  TutorialSecondStep();
  EnemySpawner* spawner = EnemySpawner::Instance();
  if (tutorialRoadIndex() > 0) {
    if (engine::GameObject* finger = tutorialObject.Get()) finger->SetActive(false);
    if (engine::Text* text = tutorialText.Get()) text->gameObject().SetActive(false);
    if (sweep_) engine::Tweens::Kill(sweep_);
    sweep_ = 0;
    if (spawner) spawner->isGameOver = true;
    SetFirstRoadTag("RoadArea");
    return;
  }
  if (spawner) spawner->isGameOver = false;
  SetFirstRoadTag("NoRoad");
  if (tutorialBuyIndex() <= 0 || tutorialBuyIndexDouble() <= 0 || tutorialMergeIndex() <= 0) return;
  if (spawner) spawner->isGameOver = true;
  SetArea(2, true);
  SetFirstRoadTag("RoadArea");
  // Shown here too: a match may start straight in this lesson, with the finger still hidden.
  ShowCaption("DRAG THE EGG", true);
  engine::Vec2 start = AreaPoint(0);
  for (std::size_t i = 0; i < 3; ++i) {
    engine::GameObject* area = BoardArea(i);
    auto* slot = area ? area->GetComponent<MergeState>() : nullptr;
    if (slot && slot->zorbits) start = AreaPoint(i);
  }
  engine::Vec2 end{};
  FightList* fights = FightList::Instance();
  if (Roads* first = fights ? fights->Road(0) : nullptr)
    if (engine::GameObject* road = first->road.Get())
      end = ScreenPlacement::WorldToScreen(road->transform.position());
  Sweep(start, end);
}
