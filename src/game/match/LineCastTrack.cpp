/*
 * Does two jobs a frame: the look ahead, which makes the unit walk, stand or open a fight, and
 * then the release of its start slot. A fight is recorded on the road's entry in FightList, which
 * FightWin is then started for.
 */
#include "game/match/LineCastTrack.h"

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/match/FightList.h"
#include "game/match/MergeState.h"
#include "game/match/PathFollower.h"
#include "game/match/RoadPiece.h"
#include "game/match/RoadSensor.h"
#include "game/match/Zorbits.h"

void LineCastTrack::Update() {
  auto* self = GetComponent<Zorbits>();
  auto* follower = GetComponent<PathFollower>();
  engine::Animator* animator = self ? self->_animator.Get() : nullptr;
  engine::RaycastHit hit;
  if (RoadSensor::LookAhead(*this, 0.25f, distanceFactor, layerTrack, hit)) {
    engine::GameObject& other = hit.gameObject();
    if (other.layer == engine::Layers::Player || other.layer == engine::Layers::Enemy)
      RoadSensor::Walk(follower, animator, false);
    auto* enemy = other.GetComponent<Zorbits>();
    FightList* fights = FightList::Instance();
    if (other.layer == engine::Layers::Enemy && enemy && self && fights &&
        enemy->zorbitData.roadIndex == self->zorbitData.roadIndex) {
      const std::int32_t r = self->zorbitData.roadIndex;
      Roads* road = fights->Road(r);
      // A road whose isFightCont is set takes no new pair from here, so the unit just stands.
      if (road && !road->isFightCont && enemy->isReady) {
        if (follower) follower->speed = 0;
        if (auto* theirs = other.GetComponent<PathFollower>()) theirs->speed = 0;
        // The enemy goes in first, then this unit, and both are listed before FightWin starts.
        road->fightersAll.emplace_back(&other);
        road->fightersAll.emplace_back(&gameObject());
        StartRoutine(fights->FightWin(r));
      }
    }
  } else {
    RoadSensor::Walk(follower, animator, true);
  }

  // The unit holds its start slot until it has walked away from it.
  auto* drag = GetComponent<RoadPiece>();
  MergeState* slot = self ? self->myMergeState.Get() : nullptr;
  if (slot && drag && drag->isPartOfRoad &&
      engine::Vec3::Distance(transform().position(), slot->transform().position()) > 1.9f) {
    // The slot is emptied before the repaint, because checkBorderColour reads the slot's piece to
    // choose the colour. Clearing isPartOfRoad keeps this from running again next frame.
    slot->zorbits = nullptr;
    drag->isPartOfRoad = false;
    drag->checkBorderColour();
  }
}
