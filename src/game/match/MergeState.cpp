/*
 * Hands the slot's fields, nested spawn lists included, to a visitor under the names they have in
 * code.
 */
#include "game/match/MergeState.h"

#include "game/match/Zorbits.h"

void MergeState::Fields(engine::FieldVisitor& f) {
  f("createLevel", createLevel);
  f("zorbits", zorbits);
  f("path", path);
  f("meshRenderer", meshRenderer);
  f("isFightCont", isFightCont);
  f("roadIndex", roadIndex);
  f("transformPos", transformPos);
  f("roadType", roadType);
  f("spawnDataValues", spawnDataValues);
}
