#pragma once
// The slot on every buy area and road slot: the piece that sits there, and what the slot knows of
// its road.

#include <cstdint>
#include <vector>

#include "platform/BezierPath.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/MeshRenderer.h"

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
