#pragma once
// Where every shown text of the running world lands on the screen, as the renderer lays it out:
// canvas labels in their rectangles at their canvas's scale, labels lying in the scene through the
// main camera. What the layout tests go by: boxes that must not overlap, leave the screen or shrink
// past reading.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "render/Font.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace desktop_test {

struct LabelBox {
  std::string name;  // the object's path, for messages
  std::string text;  // as drawn, prefix and all
  bool inScene = false;
  bool popup = false;      // a money pop-up, which flies over the rest on purpose
  engine::ScreenRect box;  // screen pixels, origin bottom left
  float lineHeight = 0;    // of one line of it on the screen, in pixels
  engine::Color color;
};

// The renderer's font at its baked size, loaded once.
const render::Font& TestFont();

std::vector<LabelBox> ShownLabels(const engine::World& world);

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);
bool Inside(const engine::ScreenRect& inner, float width, float height, float slack = 1);
std::string Describe(const LabelBox& l);

}  // namespace desktop_test
