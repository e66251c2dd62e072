#pragma once
// The screen the world is told about, for a window or page of a given drawable size. The game is
// a portrait column: a drawable up to 3:4 wide (every phone held upright, a tablet) is the world's
// screen pixel for pixel; a wider one (a laptop, a monitor, a tablet on its side) shows a 9:16
// column of its full height in the middle, the sides filled, and the world is told the column's
// pixels. The content's canvases scale themselves for that screen and the board's camera frames
// itself for it, so nothing else is scaled.

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace desktop {

struct ScreenFit {
  int width = 1, height = 1;                  // the world's screen (the column), in its pixels
  int x = 0, y = 0;                           // the column's lower-left corner in the drawable
  int drawableWidth = 1, drawableHeight = 1;  // all of it
  float scale = 1;                            // world pixels per drawable pixel

  bool Pillarboxed() const { return width != drawableWidth || height != drawableHeight; }
  // A drawable pixel position (from its top left, y down) as a world screen point (from the
  // column's bottom left, y up).
  engine::Vec2 ToWorld(float drawableX, float drawableYFromTop) const;
  // Whether a world screen point lies on the column.
  bool Shows(engine::Vec2 world) const;
};

// The widest drawable used whole, and the column's shape on a wider one (width over height).
inline constexpr float kWidestWhole = 3.0f / 4.0f;
inline constexpr float kColumnAspect = 9.0f / 16.0f;

// At least one pixel each way (a minimised window has none).
ScreenFit FitScreen(int drawableWidth, int drawableHeight);

// What fills the drawable beside the column: the level's ground, a shade darker, so the column
// reads as the board's land going on under a soft shadow; without one, the camera's sky.
engine::Color PillarColour(const engine::World& world);

}  // namespace desktop
