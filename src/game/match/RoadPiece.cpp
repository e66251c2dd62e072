/*
 * Repaints the borders of all road slots listed in FightList, not just this piece's own, so one
 * call after a change is enough.
 */
#include "game/match/RoadPiece.h"

#include "engine/scene/MeshRenderer.h"
#include "game/match/FightList.h"
#include "game/match/MergeState.h"
#include "game/match/Zorbits.h"

void RoadPiece::checkBorderColour() {
  FightList* fights = FightList::Instance();
  if (!fights) return;
  for (const Roads& record : fights->roadsList) {
    engine::GameObject* slotObject = record.road.Get();
    auto* slot = slotObject ? slotObject->GetComponent<MergeState>() : nullptr;
    engine::MeshRenderer* renderer = slot ? slot->meshRenderer.Get() : nullptr;
    // The border is the second material, so a renderer with fewer has nothing to paint.
    if (!renderer || renderer->materials.size() < 2) continue;
    const bool occupied = slot->zorbits && slotObject->CompareTag(roadTag);
    renderer->materials[1].color = occupied ? kOccupied : kFree;
  }
}
