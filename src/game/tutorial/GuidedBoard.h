#pragma once
// What the guide needs of the board that drives it: the board's areas by position, to point at
// them and to show or hide them during the lessons.

#include <cstddef>

#include "platform/GameObject.h"

class GuidedBoard {
 public:
  virtual ~GuidedBoard() = default;
  // The area at that position, or none.
  virtual engine::GameObject* GuidedArea(std::size_t index) const = 0;
};
