/*
 * Checks the road ahead of a unit every frame, stops it behind other pieces and pairs it with an
 * enemy for a fight. When the line is clear it walks on. Separately, it frees the unit's start
 * slot once the unit has moved far enough away.
 */
#include "game/battle/LineCastTrack.h"

#include "game/battle/FightList.h"
#include "game/board/DragAndDrop.h"
#include "game/board/MergeState.h"
#include "game/board/PathFollower.h"
#include "game/board/Zorbits.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"

void LineCastTrack::Update() {
  const engine::Vec3 from = transform().position() + engine::Vec3{0, 0.25f, 0};
  const engine::Vec3 to = from + transform().forward() * distanceFactor;
  auto* self = GetComponent<Zorbits>();
  auto* follower = GetComponent<PathFollower>();
  engine::Animator* animator = self ? self->_animator.Get() : nullptr;
  engine::RaycastHit hit;
  if (engine::Physics::Linecast(from, to, hit, layerTrack)) {
    engine::GameObject& other = hit.gameObject();
    if (other.layer == engine::Layers::Player || other.layer == engine::Layers::Enemy) {
      if (follower) follower->speed = 0;
      if (animator) animator->SetBool("move", false);
    }
    auto* enemy = other.GetComponent<Zorbits>();
    FightList* fights = FightList::Instance();
    // The enemy must share this unit's road: a unit on road 1 that meets an enemy of road 2 still
    // halts above, but no fight starts.
    if (other.layer == engine::Layers::Enemy && enemy && self && fights &&
        enemy->zorbitData.roadIndex == self->zorbitData.roadIndex) {
      const std::int32_t r = self->zorbitData.roadIndex;
      if (r >= 0 && static_cast<std::size_t>(r) < fights->roadsList.size()) {
        Roads& road = fights->roadsList[static_cast<std::size_t>(r)];
        // While the road already has a fight, or the enemy is not ready, the unit just waits; the
        // test runs again next frame.
        if (!road.isFightCont && enemy->isReady) {
          if (follower) follower->speed = 0;
          if (auto* theirs = other.GetComponent<PathFollower>()) theirs->speed = 0;
          // Both fighters join the road's list, enemy first, before the fight routine is started.
          road.fightersAll.emplace_back(&other);
          road.fightersAll.emplace_back(&gameObject());
          StartRoutine(fights->FightWin(r));
        }
      }
    }
  } else {
    if (follower) follower->speed = 1.5f;
    if (animator) animator->SetBool("move", true);
  }

  // The unit holds its start slot until it has walked away from it.
  auto* drag = GetComponent<DragAndDrop>();
  MergeState* slot = self ? self->myMergeState.Get() : nullptr;
  // The unit keeps its reference to the slot, so isPartOfRoad is what makes this happen once.
  // Without it, a new egg bought into the freed slot would be cleared again on the next frame.
  if (slot && drag && drag->isPartOfRoad &&
      engine::Vec3::Distance(transform().position(), slot->transform().position()) > 1.9f) {
    slot->zorbits = nullptr;
    drag->isPartOfRoad = false;
    drag->checkBorderColour();
  }
}
