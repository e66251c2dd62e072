#pragma once
// What the guide needs of the board that drives it: the board's areas by position, to point at
// them and to show or hide them during the lessons; whether a piece can still be put on a road; a
// word when the lesson on screen has changed; and what the upgrade lesson asks of it.

#include <cstddef>
#include <cstdint>

#include "engine/scene/GameObject.h"

class GuidedBoard {
 public:
  virtual ~GuidedBoard() = default;
  // The area at that position, or none.
  virtual engine::GameObject* GuidedArea(std::size_t index) const = 0;
  // The price of the cheapest upgrade of an owned area, and that area (the first among equals);
  // -1 for both when no owned area can be upgraded.
  virtual std::int32_t CheapestUpgrade(std::int32_t& area) const = 0;
  // Upgrade mode is on.
  virtual bool GuidedUpgrading() const = 0;
  // A piece sits on an owned area, or the money buys an egg on one that is shown and empty.
  virtual bool PieceWithinReach() const = 0;
  // Called after every check of the lessons.
  virtual void LessonChanged() = 0;
};
