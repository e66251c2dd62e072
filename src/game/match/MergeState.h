#pragma once
// The slot on every buy area and road slot: the piece that sits there, and what the slot knows of
// its road.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"

class Zorbits;

struct spawnDatas {
  std::vector<std::int32_t> spawnIndexs;
  void Fields(engine::FieldVisitor& f) { f("spawnIndexs", spawnIndexs); }
};

class MergeState : public engine::Component {
 public:
  std::int32_t createLevel = 0;
  engine::Handle<Zorbits> zorbits;
  engine::Handle<engine::BezierPath> path;
  engine::Handle<engine::MeshRenderer> meshRenderer;
  bool isFightCont = false;
  std::int32_t roadIndex = 0;
  engine::Handle<engine::GameObject> transformPos;
  std::int32_t roadType = 0;
  std::vector<spawnDatas> spawnDataValues;

  void Fields(engine::FieldVisitor& f) override;
};
