#pragma once
// The creature table, ordered by level: position i holds level i + 1.

#include <vector>

#include "engine/core/Asset.h"
#include "engine/scene/Fields.h"
#include "game/records/ZorbitDataObject.h"

class ZorbitData : public engine::Asset {
 public:
  std::vector<ZorbitDataObject> datas;

  void Fields(engine::FieldVisitor& f) override { f("datas", datas); }
  // The table is the one place where a level's numbers are authored: each piece template's own
  // record takes them from here, keeping only its references to its own health bar.
  void OnLoaded() override;
};
