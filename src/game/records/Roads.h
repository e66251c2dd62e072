#pragma once
// One road of the battlefield: its slot, the fight running on it, whether its enemies still come,
// and the two flags. A road's position in FightList::roadsList is its road index everywhere.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

struct Roads {
  engine::Handle<engine::GameObject> road;
  std::vector<engine::Handle<engine::GameObject>> fightersAll;  // enemy first, then the player's unit
  bool isFightCont = false;
  bool isSpawnCont = true;
  engine::Handle<engine::GameObject> ourFlag;
  engine::Handle<engine::GameObject> enemyFlag;

  void Fields(engine::FieldVisitor& f) {
    f("road", road);
    f("fightersAll", fightersAll);
    f("isFightCont", isFightCont);
    f("isSpawnCont", isSpawnCont);
    f("ourFlag", ourFlag);
    f("enemyFlag", enemyFlag);
  }
};
