#pragma once
// The data asset of one level, as the level manager loads it.

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/world/NavMeshData.h"
#include "framework/base/enums/Enum_LevelType.h"

namespace Vandrel::Core::Level {

// One level: the template of its world and, optionally, its baked navigation data.
class LevelData final : public engine::Asset {
 public:
  Enum::Enum_LevelType levelNameType = Enum::Enum_LevelType::Id;
  std::string levelName;
  engine::Handle<engine::GameObject> templateObject;
  // When set, levelNavmesh must be present or the load throws; when clear, LevelBrain ignores
  // levelNavmesh.
  bool useNavmesh = false;
  engine::Handle<engine::NavMeshData> levelNavmesh;

  // A new member stays unknown to visitors until it is listed here.
  void Fields(engine::FieldVisitor& f) override {
    f("levelNameType", levelNameType);
    f("levelName", levelName);
    f("templateObject", templateObject);
    f("useNavmesh", useNavmesh);
    f("levelNavmesh", levelNavmesh);
  }
};

}  // namespace Vandrel::Core::Level
