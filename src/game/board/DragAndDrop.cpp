/*
 * Lets the player carry a piece with the pointer and decides on release what the drop means: a
 * move to a free area, a merge, a deployment on a road, or a return to where it was. A press lifts
 * the piece and a drag moves it; a release casts a ray and offers whatever it hits to the handlers
 * in turn. The board's state is a two-way link, the slot's zorbits and the piece's myMergeState,
 * which a move, merge or deployment updates on both sides, along with the area labels and the
 * stored piece keys. A deployed piece then hatches in a timed routine, which ends by switching
 * this component off.
 */
#include "game/board/DragAndDrop.h"

#include <stdexcept>
#include <string>

#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Animator.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/time/Tweens.h"
#include "engine/world/Instantiate.h"
#include "engine/world/Pointer.h"
#include "engine/world/World.h"
#include "game/board/BuyAreaHolder.h"
#include "game/board/BuyState.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastTrack.h"
#include "game/match/MatchEnd.h"
#include "game/match/MatchPhase.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/Tables.h"
#include "game/match/Zorbits.h"
#include "game/screen/PieceShake.h"
#include "game/screen/ScreenPlacement.h"
#include "game/sounds/GameSounds.h"
#include "game/tutorial/TutorialFinger.h"

namespace {
// Without a GameManager the match counts as not finished.
bool Finished() {
  GameManager* match = GameManager::Instance();
  return match && match->isFinish;
}
}  // namespace

void DragAndDrop::Fields(engine::FieldVisitor& f) {
  f("destinationTag", destinationTag);
  f("mergeDestinationTag", mergeDestinationTag);
  f("roadTag", roadTag);
  f("startHeight", startHeight);
  f("brokenEgg", brokenEgg);
  f("selfEgg", selfEgg);
  f("selfMonster", selfMonster);
  f("isShakeing", isShakeing);
  f("isPartOfRoad", isPartOfRoad);
}

engine::Vec3 DragAndDrop::PointerWorld() const {
  return ScreenPlacement::PointerWorld(transform().position());
}

void DragAndDrop::SetColliderEnabled(bool enabled) {
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

void DragAndDrop::OnPointerDown() {
  if (Finished() || MatchPhase::Paused()) return;
  // Set only when a press was accepted, so that the release can tell a lifted piece from one whose
  // press was refused.
  lifted_ = true;
  // Taken before the lift, so the piece keeps its place under the finger: grabbed at x 1.7 with
  // its centre at 2, it gets an offset of 0.3 and stays at 2 instead of jumping to 1.7.
  offset = transform().position() - PointerWorld();
  transform().SetPosition(transform().position() + engine::Vec3{0, 0.5f, 0});
  // The release ray must pass through the piece to find what is under it.
  SetColliderEnabled(false);
}

void DragAndDrop::OnPointerDrag() {
  if (Finished() || MatchPhase::Paused()) return;
  const engine::Vec3 pointer = PointerWorld();
  // Only x and z follow the pointer; y is kept, so the 0.5 lift lasts through the whole drag.
  transform().SetPosition({pointer.x + offset.x, transform().position().y, pointer.z + offset.z});
  checkBorderColour();
}

void DragAndDrop::OnPointerUp() {
  const bool lifted = lifted_;
  lifted_ = false;
  // The board rests while the game is paused and once the match is over: a piece lifted before
  // goes back to its area instead of hanging where the finger left it.
  if (MatchPhase::Paused() || Finished()) {
    if (lifted) Return();
    checkBorderColour();
    SetColliderEnabled(true);
    return;
  }
  checkBorderColour();
  engine::RaycastHit hit;
  if (ScreenPlacement::RaycastPointer(transform().position(), hit) && !Finished()) {
    // Each handler checks its conditions before it changes anything, so one that refuses leaves
    // the piece untouched for the next. A free area is tried first, then an occupied one, then a
    // piece hit directly, then a road.
    engine::GameObject& h = hit.gameObject();
    // Merging and deploying end the release here: the piece is gone, or stays untouchable until
    // its deployment enables it.
    if (MoveToArea(h)) {
    } else if (MergeWithOccupant(h) || Merge(h) || Deploy(h)) {
      return;
    } else {
      Return();
    }
  }
  SetColliderEnabled(true);
}

bool DragAndDrop::MoveToArea(engine::GameObject& h) {
  if (!h.CompareTag(destinationTag)) return false;
  auto* target = h.GetComponent<MergeState>();
  auto* holder = h.GetComponent<BuyAreaHolder>();
  // A drop on the piece's own area is refused here, since that slot still holds the piece; it ends
  // in Return, which puts it back.
  if (!target || target->zorbits || !holder || !holder->isEnable) return false;
  auto* self = GetComponent<Zorbits>();
  transform().SetPosition(h.transform.position() + engine::Vec3{0, startHeight, 0});
  // The old slot must be read before myMergeState is overwritten below, or there would be no way
  // left to free it and show its label again.
  MergeState* old = self ? self->myMergeState.Get() : nullptr;
  ShowAreaLabel(old ? &old->gameObject() : nullptr, true);
  ShowAreaLabel(&h, false);
  if (old) old->zorbits = nullptr;
  if (self) self->myMergeState = target;
  target->zorbits = self;
  StoreMove(old, target, self ? self->zorbitData.level : 0);
  transform().SetParent(&h.transform, true);
  ShakePiece(transform());
  return true;
}

// A drop on an occupied area, beside its piece rather than on it: for the smallest pieces (up to
// level 2) this merges with the occupant as a drop on the occupant itself would.
bool DragAndDrop::MergeWithOccupant(engine::GameObject& h) {
  if (!h.CompareTag(destinationTag)) return false;
  auto* slot = h.GetComponent<MergeState>();
  auto* holder = h.GetComponent<BuyAreaHolder>();
  auto* self = GetComponent<Zorbits>();
  Zorbits* occupant = slot ? slot->zorbits.Get() : nullptr;
  // A level 3 piece is refused here and has to be dropped on the other piece itself.
  if (!occupant || !holder || !holder->isEnable || !self || self->zorbitData.level > 2) return false;
  if (occupant == self || self->myMergeState == slot) return false;
  // Merge still applies its own checks, so unequal levels are refused here too.
  return Merge(occupant->gameObject());
}

bool DragAndDrop::Merge(engine::GameObject& h) {
  if (!h.CompareTag(mergeDestinationTag)) return false;
  auto* self = GetComponent<Zorbits>();
  auto* other = h.GetComponent<Zorbits>();
  // Level 8 is the last that can merge, giving the ninth creature; there is no piece above level
  // 9.
  if (!self || !other || self->zorbitData.level > 8) return false;
  // Also refuses a piece against itself, and two pieces that both have no slot.
  if (self->myMergeState == other->myMergeState) return false;
  // isMove is set once a piece is deployed, so a unit on a road can't be merged with.
  if (!h.GetComponent<DragAndDrop>() || other->isMove) return false;
  if (self->zorbitData.level != other->zorbitData.level) return false;
  if (self->zorbitData.holdScript != other->zorbitData.holdScript) return false;
  MergeZorbits(h);
  return true;
}

bool DragAndDrop::Deploy(engine::GameObject& h) {
  if (!h.CompareTag(roadTag)) return false;
  auto* road = h.GetComponent<MergeState>();
  TutorialFinger* tutorial = TutorialFinger::Instance();
  // A road slot takes one piece at a time, and none until the counter that MergeZorbits raises has
  // reached 1.
  if (!road || road->zorbits || !tutorial || tutorial->tutorialMergeIndex() < 1) return false;
  auto* self = GetComponent<Zorbits>();
  // The lesson and the board without this piece are stored in one step.
  engine::Prefs::Batch drop;
  tutorial->IncreaseIndex(TutorialNames::tutorialRoadIndex);
  road->zorbits = self;
  transform().SetPosition(h.transform.position() + engine::Vec3{0, 0.35f, 0});
  transform().SetParent(&h.transform, true);
  checkBorderColour();
  MergeState* old = self ? self->myMergeState.Get() : nullptr;
  ShowAreaLabel(old ? &old->gameObject() : nullptr, true);
  SetColliderEnabled(false);
  StartRoutine(makePath(&h));
  if (old) old->zorbits = nullptr;
  if (self) self->myMergeState = road;
  // With no destination only the old area's key is written, to 0, so a deployed piece isn't
  // brought back on the board at the next start.
  StoreMove(old, nullptr, 0);
  return true;
}

// Runs in two parts around a wait: first the egg shakes while its creature is prepared out of
// sight, then it hatches and becomes a unit. The slot and the creature are held by handle and
// looked up again after the wait, because either may be gone by then.
engine::Routine DragAndDrop::makePath(engine::Handle<engine::GameObject> hit) {
  engine::GameObject* slotObject = hit.Get();
  auto* self = GetComponent<Zorbits>();
  if (!slotObject || !self) co_return;
  engine::Handle<engine::GameObject> creature;
  if (engine::GameObject* model = selfMonster.Get()) {
    engine::GameObject* copy = engine::Instantiate(*model);
    copy->SetActive(false);
    copy->transform.SetPosition(slotObject->transform.position() + engine::Vec3{0, 0.4f, 0});
    copy->transform.SetParent(&transform(), true);
    self->_animator = copy->GetComponent<engine::Animator>();
    creature = copy;
  }
  // Set before the wait, so that Merge already refuses the egg while it hatches.
  self->isMove = true;
  engine::Tweens::ShakeRotation(transform(), 0.38f, {11, 11, 11}, 10, 90, true);
  std::int32_t tempRoadIndex = 0;
  if (auto* slot = slotObject->GetComponent<MergeState>()) tempRoadIndex = slot->roadIndex;
  self->zorbitData.roadIndex = tempRoadIndex;

  co_await engine::Wait{0.55};
  slotObject = hit.Get();
  if (!slotObject) co_return;

  if (engine::GameObject* copy = creature.Get()) copy->SetActive(true);
  GameSounds::Play(GameSound::Hatch);
  engine::GameObject* shell = nullptr;
  if (engine::GameObject* shellTemplate = brokenEgg.Get()) {
    shell = engine::Instantiate(*shellTemplate, slotObject->transform.position(), engine::Quat::Identity());
    shell->transform.SetParent(&slotObject->transform, true);
  }
  if (engine::Slider* bar = self->zorbitData.slider.Get()) {
    if (engine::Transform* holder = bar->transform().parent()) holder->gameObject().SetActive(true);
    if (engine::Image* fill = bar->fillImage.Get()) fill->color.a = 0;
  }
  if (engine::Image* image = self->zorbitData.image.Get()) image->color.a = 0;
  // The unit joins the match's list only once hatched; an egg still shaking isn't in it.
  if (GameManager* match = GameManager::Instance()) match->zorbitList.emplace_back(&gameObject());
  if (shell) {
    for (engine::Transform* piece : shell->transform.children())
      if (auto* renderer = piece->gameObject().GetComponent<engine::MeshRenderer>()) {
        // The 0.25 delay and the 1.5 fade add up to the 1.75 after which the shell is destroyed;
        // change one and the other has to follow.
        engine::TweenId fade = engine::Tweens::FadeMaterial(*renderer, 0, 0, 1.5f, engine::Ease::InCubic);
        engine::Tweens::SetDelay(fade, 0.25f);
      }
  }
  if (engine::GameObject* egg = selfEgg.Get()) egg->SetActive(false);
  if (shell) engine::Destroy(shell, 1.75);
  SetColliderEnabled(true);
  FightList* fights = FightList::Instance();
  // The path comes from the road object recorded under this index, not from the slot the piece was
  // dropped on. If any link is absent, the follower keeps the path it had.
  if (Roads* record = fights ? fights->Road(tempRoadIndex) : nullptr)
    if (engine::GameObject* road = record->road.Get())
      if (auto* roadSlot = road->GetComponent<MergeState>())
        if (auto* follower = GetComponent<PathFollower>()) follower->path = roadSlot->path;
  if (engine::GameObject* copy = creature.Get()) copy->transform.localRotation = engine::Quat::Identity();
  SetEnabled(false);
  // Counterpart of the switch-off when a piece is bought or merged: from here on the unit senses
  // others.
  if (auto* sensor = GetComponent<LineCastTrack>()) sensor->SetEnabled(true);
  isPartOfRoad = true;
  checkBorderColour();
  // The match may have ended during the wait, after the drop was accepted.
  if (GameManager* match = GameManager::Instance(); match && match->isFinish)
    MatchEnd::StopLateUnit(gameObject());
}

// Lifting and dragging change only the position, never the slot links, so moving the piece back
// over its slot restores everything. A piece without a slot stays where it is.
void DragAndDrop::Return() {
  auto* self = GetComponent<Zorbits>();
  MergeState* slot = self ? self->myMergeState.Get() : nullptr;
  if (!slot) return;
  transform().SetPosition(slot->transform().position() + engine::Vec3{0, startHeight, 0});
}

// Puts one new piece in the target's slot and destroys the two old ones. The template is checked
// before any slot or label changes, so a missing one throws with both pieces still in place.
void DragAndDrop::MergeZorbits(engine::GameObject& target) {
  auto* self = GetComponent<Zorbits>();
  auto* other = target.GetComponent<Zorbits>();
  if (!self || !other) return;
  // The lesson and both areas are stored in one step.
  engine::Prefs::Batch merge;
  // Table positions start at 0 and levels at 1, so a piece's level is the position of the next
  // creature: level 3 sits at position 2, and position 3 holds level 4.
  const ZorbitDataObject& next = Tables::Creature(self->zorbitData.level);
  engine::GameObject* templ = next.zorbitObject.Get();
  if (!templ)
    throw std::runtime_error("[MergeManager] no piece template at " + std::to_string(self->zorbitData.level));
  engine::GameObject* piece =
      engine::Instantiate(*templ, target.transform.position(), engine::Quat::Identity());
  MergeState* mine = self->myMergeState.Get();
  // Only the dragged piece's area empties and shows its label again; the target's area stays
  // occupied by the new piece.
  ShowAreaLabel(mine ? &mine->gameObject() : nullptr, true);
  auto* made = piece->GetComponent<Zorbits>();
  if (made) made->zorbitData.holdScript = self->zorbitData.holdScript;
  MergeState* slot = other->myMergeState.Get();
  if (slot) slot->zorbits = made;
  if (made) made->myMergeState = slot;
  piece->transform.SetParent(target.transform.parent(), true);
  // As a bought egg's: a piece on the board looks out for nothing until it is deployed. On, it
  // reached the road from the areas nearest it and started fights from the board.
  if (auto* sensor = piece->GetComponent<LineCastTrack>()) sensor->SetEnabled(false);
  checkBorderColour();
  ShakePiece(piece->transform);
  GameSounds::Play(GameSound::Merge);
  // Dragging a level 1 piece from area 3 onto one on area 0 stores 0 under piece_3 and the new
  // piece's level, 2, under piece_0.
  StoreMove(mine, slot, made ? made->zorbitData.level : 0);
  if (TutorialFinger* tutorial = TutorialFinger::Instance())
    tutorial->IncreaseIndex(TutorialNames::tutorialMergeIndex);
  // Destroyed last, since the steps above still read the slots, parent and position of both
  // pieces.
  engine::Destroy(&target);
  engine::Destroy(&gameObject());
}

// Either slot may be null or a road's; StorePiece then writes nothing for it.
void DragAndDrop::StoreMove(const MergeState* from, const MergeState* to, std::int32_t level) {
  BuyState* board = BuyState::Instance();
  if (!board) return;
  engine::Prefs::Batch move;
  board->StorePiece(from, 0);
  board->StorePiece(to, level);
}

// Finds the area's position in buyAreas and switches the label at the same position in buyTexts,
// so the two lists must stay in the same order. A null area, or one that isn't in the list,
// changes nothing.
void DragAndDrop::ShowAreaLabel(engine::GameObject* area, bool shown) {
  BuyState* board = BuyState::Instance();
  if (!board || !area) return;
  for (std::size_t i = 0; i < board->buyAreas.size(); ++i) {
    if (board->buyAreas[i].Get() != area) continue;
    _tempValue = static_cast<std::int32_t>(i);
    if (i < board->buyTexts.size())
      if (auto* label = board->buyTexts[i].Get()) label->gameObject().SetActive(shown);
    return;
  }
}
