#pragma once
// A piece as the roads see it: the three models it hatches with (egg, broken shell, creature),
// the tag of the road slots it is dropped on, and whether it still holds its road's start slot.
// The board's drag component is one; the spawner takes an enemy's models from it, and the sensor
// frees the start slot through it once the unit has walked away.

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class RoadPiece : public engine::Component {
 public:
  std::string roadTag = "RoadArea";
  engine::Handle<engine::GameObject> brokenEgg;
  engine::Handle<engine::GameObject> selfEgg;
  engine::Handle<engine::GameObject> selfMonster;
  bool isPartOfRoad = false;

  // Paints every road slot's border: occupied by a piece (and open, tagged `roadTag`), or free.
  void checkBorderColour();

  static constexpr engine::Color kOccupied{1, 1, 1, 1};
  static constexpr engine::Color kFree{0.266f, 0.32f, 0.9f, 1};
};
