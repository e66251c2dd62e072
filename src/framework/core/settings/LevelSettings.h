#pragma once

#include <vector>

#include "framework/core/level/LevelData.h"
#include "platform/Asset.h"
#include "platform/Fields.h"
#include "platform/Handle.h"

namespace Vandrel::Core {

// Loaded as "Level Settings": every level in play order.
class LevelSettings final : public engine::Asset {
 public:
  std::vector<engine::Handle<Level::LevelData>> Levels;

  void Fields(engine::FieldVisitor& f) override { f("Levels", Levels); }
};

}  // namespace Vandrel::Core
