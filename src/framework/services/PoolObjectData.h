#pragma once
// The data asset defining one object pool.

#include <cstdint>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace Vandrel::Core::Pool {

// One pool's definition, a data asset under "PoolObject/Datas/".
class PoolObjectData final : public engine::Asset {
 public:
  std::string poolName;
  engine::Handle<engine::GameObject> templateObject;
  std::int32_t spawnCount = 0;  // members made at start; the bound does not limit them
  bool isLimited = false;
  std::int32_t maxCount = 0;
  bool inWindowEditor = false;  // the authoring tool's; the run time never reads it

  void Fields(engine::FieldVisitor& f) override {
    f("poolName", poolName);
    f("templateObject", templateObject);
    f("spawnCount", spawnCount);
    f("isLimited", isLimited);
    f("maxCount", maxCount);
    f("inWindowEditor", inWindowEditor);
  }
};

}  // namespace Vandrel::Core::Pool
