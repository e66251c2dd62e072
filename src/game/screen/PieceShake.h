#pragma once
// The little shake of a piece that has just been bought, moved, merged or placed as an enemy egg.

#include "engine/scene/Transform.h"
#include "engine/time/Tweens.h"

inline void ShakePiece(engine::Transform& piece) {
  engine::Tweens::ShakeRotation(piece, 0.48f, {5, 5, 5}, 10, 90, true);
}
