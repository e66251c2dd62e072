#pragma once
// The settings asset listing the campaign's levels.

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "framework/core/level/LevelData.h"

namespace Vandrel::Core {

// Loaded as "Level Settings": every level in play order. A level's file is read when the level is
// first loaded, so that the start-up does not grow with the campaign.
class LevelSettings final : public engine::Asset {
 public:
  std::vector<engine::AssetRef<Level::LevelData>> Levels;

  void Fields(engine::FieldVisitor& f) override { f("Levels", Levels); }
};

}  // namespace Vandrel::Core
