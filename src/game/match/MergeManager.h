#pragma once
// Holds the creature table and the three price tables for the board and the battle.

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "framework/base/Singleton.h"
#include "game/match/ZorbitData.h"
#include "game/records/EconomyData.h"

class MergeManager : public Vandrel::Core::Singleton<MergeManager> {
 public:
  engine::Handle<ZorbitData> finalZorbitdata;
  engine::Handle<EconomyData> upgradeData;
  engine::Handle<EconomyData> buyData;
  engine::Handle<EconomyData> areaData;

  void Fields(engine::FieldVisitor& f) override {
    f("finalZorbitdata", finalZorbitdata);
    f("upgradeData", upgradeData);
    f("buyData", buyData);
    f("areaData", areaData);
  }
};
