#pragma once
// The flat things of a frame, in draw order: rounded rectangles (panels, buttons, bars, filled
// from the left) and glyphs, as triangles of one vertex format, drawn in a few calls (see UiOrder.h).
// On the canvas the units are screen pixels; in the scene a matrix places the element's own units.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "render/Mat4.h"

namespace render {

class Font;

struct UiVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
  float localX, localY, halfWidth, halfHeight;  // of the whole rectangle, for its rounded corners
  float radius, textured, edge;                 // edge: the width of the soft border, in local units
};

struct UiRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
};

class UiBatch {
 public:
  UiBatch() {
    vertices_.reserve(24 * 1024);
    joined_.reserve(256);
  }

  void Clear() { vertices_.clear(); }
  // Where the next elements go: none for the canvas, else the element's world placement.
  void SetPlacement(const Mat4* placement) { placement_ = placement; }

  // A rounded rectangle; `fill` keeps only that fraction of it from the left, with the corners of
  // the whole. `edge` is the soft border's width in local units.
  void Rect(const UiRect& r, const engine::Color& c, float radius, float fill = 1, float edge = 1);
  // Text centred in the box (a box of no width: centred on its middle, with no wrapping), broken
  // into lines that fit the box's width; in a box of some height too, drawn smaller where it would
  // spill out of it at `size`. `prefix` goes before the text.
  void Text(const Font& font, std::string_view text, float size, const engine::Color& c, const UiRect& box,
            std::string_view prefix = {});

  // The size that text asked at `size` is drawn at in the box, and the extent of the block it makes
  // there (centred in the box as drawn): what the drawing and the layout tests both go by.
  static float FittedSize(const Font& font, std::string_view text, float size, const UiRect& box);
  static UiRect Extent(const Font& font, std::string_view text, float size, const UiRect& box);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  std::size_t quadCount() const { return vertices_.size() / 6; }

 private:
  void Quad(const float (&corners)[4][2], const float (&uv)[4][2], const engine::Color& c, const float* shape,
            float radius, float textured, float edge);
  void TextRun(const Font& font, std::string_view text, float size, const engine::Color& c,
               const UiRect& box);

  std::vector<UiVertex> vertices_;
  std::string joined_;  // a prefix and its text, kept so that joining them allocates nothing
  const Mat4* placement_ = nullptr;
};

}  // namespace render
