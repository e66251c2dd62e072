#pragma once
// The fight manager: the list of roads, and the main camera used to place money pop-ups.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "framework/base/Singleton.h"
#include "game/records/Roads.h"

class FightList : public Vandrel::Core::Singleton<FightList> {
 public:
  // One for the whole class, as the game has one main camera.
  static inline engine::Handle<engine::Camera> cam;

  engine::Handle<engine::GameObject> floatingDamageTxt;
  engine::Vec3 randomizeIntens{0.15f, 0, 0};
  float destroyTime = 1;
  std::vector<Roads> roadsList;

  // The road at that index, or none when there is no such road.
  Roads* Road(std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < roadsList.size()
               ? &roadsList[static_cast<std::size_t>(index)]
               : nullptr;
  }

  // The fight on road `index` between its two fighters, enemy first: both strike once a second
  // until one or both are dead. Its first step runs at once, inside the caller's frame.
  engine::Routine FightWin(std::int32_t index);

  void Start() override { cam = engine::Camera::main(); }
  void Fields(engine::FieldVisitor& f) override {
    f("floatingDamageTxt", floatingDamageTxt);
    f("randomizeIntens", randomizeIntens);
    f("destroyTime", destroyTime);
    f("roadsList", roadsList);
  }
};
