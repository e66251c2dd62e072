#pragma once
// What the guide needs of the board that drives it: the board's areas by position, to point at
// them and to show or hide them during the lessons; whether a piece can still be put on a road;
// and a word when the lesson on screen has changed.

#include <cstddef>

#include "platform/GameObject.h"

class GuidedBoard {
 public:
  virtual ~GuidedBoard() = default;
  // The area at that position, or none.
  virtual engine::GameObject* GuidedArea(std::size_t index) const = 0;
  // A piece sits on an owned area, or the money buys an egg on one that is shown and empty.
  virtual bool PieceWithinReach() const = 0;
  // Called after every check of the lessons.
  virtual void LessonChanged() = 0;
};
