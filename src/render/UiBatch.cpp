/*
 * Turns rectangles and strings into quads of six vertices, appended to one list in painting order.
 * Rect and TextRun both end in Quad, which applies the current placement and marks the vertices as
 * plain or textured, the mark by which UiOrder later tells the kinds apart. Text first settles the
 * size with FittedSize, then runs the string twice, shadow before letters. The placement is held
 * by pointer, so its matrix must stay alive while elements are being added.
 */
#include "render/UiBatch.h"

#include <algorithm>

#include "render/Font.h"

namespace render {

void UiBatch::Quad(const float (&corners)[4][2], const float (&uv)[4][2], const engine::Color& c,
                   const float* shape, float radius, float textured, float edge) {
  // Two triangles sharing the diagonal 0-2. UiOrder::Plan reads the four corners back from
  // vertices 0, 1, 2 and 5 and steps by six, so this order and count can't change alone.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int i : kOrder) {
    engine::Vec3 p{corners[i][0], corners[i][1], 0};
    // Only the position is placed; the local coordinates below stay in the element's own units, as
    // do the radius and the edge.
    if (placement_) p = placement_->TransformPoint(p);
    UiVertex v;
    v.x = p.x, v.y = p.y, v.z = p.z;
    v.u = uv[i][0], v.v = uv[i][1];
    v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
    // Local coordinates from the rectangle's centre, for the corner rounding in the shader.
    v.localX = shape ? corners[i][0] - shape[0] : 0;
    v.localY = shape ? corners[i][1] - shape[1] : 0;
    v.halfWidth = shape ? shape[2] : 0;
    v.halfHeight = shape ? shape[3] : 0;
    v.radius = radius, v.textured = textured, v.edge = edge;
    vertices_.push_back(v);
  }
}

void UiBatch::Rect(const UiRect& r, const engine::Color& c, float radius, float fill, float edge) {
  if (c.a <= 0 || fill <= 0 || r.width() <= 0 || r.height() <= 0) return;
  const float right = r.x0 + r.width() * std::min(fill, 1.0f);
  const float corners[4][2] = {{r.x0, r.y0}, {right, r.y0}, {right, r.y1}, {r.x0, r.y1}};
  const float uv[4][2] = {};
  // The shape is that of the whole rectangle, not the filled part. From 0 to 200 with a fill of
  // 0.25, the quad ends at 50 but the centre stays at 100, so the left corners are round and the
  // right end is cut straight.
  const float shape[4] = {r.cx(), r.cy(), r.width() * 0.5f, r.height() * 0.5f};
  radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) * 0.5f);
  Quad(corners, uv, c, shape, radius, 0, edge);
}

void UiBatch::TextRun(const Font& font, std::string_view text, float size, const engine::Color& c,
                      const UiRect& box) {
  const float scale = size / font.pixelHeight();
  const bool wrap = box.width() > 0;
  // Lines are broken in the font's baked units, so the box is scaled to them; 0 stands for no
  // wrapping.
  const float maxWidth = wrap ? box.width() / scale : 0;
  // Count the lines first so the block sits centred in the box.
  int lines = 0;
  for (std::size_t at = 0, next = 0; at < text.size() || lines == 0; at = next) {
    font.NextLine(text, at, maxWidth, next);
    ++lines;
    // Stops the loop should a line consume no text.
    if (next <= at) break;
  }
  const float lineHeight = font.lineHeight() * scale;
  const float textHeight = (font.ascent() - font.descent()) * scale;
  // The first baseline: the block's top, less one ascent.
  float baseline =
      box.cy() + (lineHeight * static_cast<float>(lines - 1) + textHeight) * 0.5f - font.ascent() * scale;
  for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
    const Font::Line line = font.NextLine(text, at, maxWidth, next);
    float pen = box.cx() - line.width * scale * 0.5f;
    for (std::size_t i = line.begin; i < line.end;) {
      const Font::Glyph& g = font.glyph(NextCodepoint(text, i));
      // A glyph without width, such as a space, adds no quad but still moves the pen.
      if (g.x1 > g.x0) {
        const float x0 = pen + g.x0 * scale, x1 = pen + g.x1 * scale;
        const float y0 = baseline + g.y0 * scale, y1 = baseline + g.y1 * scale;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float uv[4][2] = {{g.s0, g.t0}, {g.s1, g.t0}, {g.s1, g.t1}, {g.s0, g.t1}};
        Quad(corners, uv, c, nullptr, 0, 1, 1);
      }
      pen += g.advance * scale;
    }
    baseline -= lineHeight;
    if (next <= at) break;
  }
}

namespace {

struct Block {
  int lines = 0;
  float widest = 0;  // at the baked size
};

// Even an empty text counts as one line, so BlockHeight never gets a count of zero.
Block Measure(const Font& font, std::string_view text, float maxWidth) {
  Block b;
  for (std::size_t at = 0, next = 0; at < text.size() || b.lines == 0; at = next) {
    const Font::Line line = font.NextLine(text, at, maxWidth, next);
    b.widest = std::max(b.widest, line.width);
    ++b.lines;
    if (next <= at) break;
  }
  return b;
}

// The first line takes ascent less descent, each further one a line height. With 8, -2 and 12, two
// lines are 22 high.
float BlockHeight(const Font& font, int lines, float scale) {
  return (font.lineHeight() * static_cast<float>(lines - 1) + font.ascent() - font.descent()) * scale;
}

}  // namespace

float UiBatch::FittedSize(const Font& font, std::string_view text, float size, const UiRect& box) {
  // A box without height still wraps its text but never shrinks it.
  if (box.width() <= 0 || box.height() <= 0 || text.empty() || size <= 0) return size;
  // Smaller type wraps differently, so shrink by what is over and measure again; a few rounds
  // settle it. Never below a third of the asked size: past that a label is unreadable anyway, and
  // the layout, not the type, has to change.
  const float least = size / 3;
  for (int round = 0; round < 12; ++round) {
    const float scale = size / font.pixelHeight();
    const Block b = Measure(font, text, box.width() / scale);
    const float wide = b.widest * scale, high = BlockHeight(font, b.lines, scale);
    if (wide <= box.width() && high <= box.height()) return size;
    const float by = std::min(wide > box.width() ? box.width() / wide : 1.0f,
                              high > box.height() ? box.height() / high : 1.0f);
    // Type of 30 that is 120 wide in a box of 100 goes to 25. The cap of 0.97 makes each round
    // shrink by at least 3%, so a near miss can't stall the loop.
    const float next = std::max(least, size * std::min(by, 0.97f));
    // The floor is reached: the text is drawn at this size even if it still spills out.
    if (next >= size) return size;
    size = next;
  }
  return size;
}

// Covers the letters alone, not the drop shadow, and knows no prefix: a caller that draws one has
// to pass the joined text.
UiRect UiBatch::Extent(const Font& font, std::string_view text, float size, const UiRect& box) {
  size = FittedSize(font, text, size, box);
  const float scale = size / font.pixelHeight();
  const Block b = Measure(font, text, box.width() > 0 ? box.width() / scale : 0);
  const float w = b.widest * scale, h = BlockHeight(font, b.lines, scale);
  return {box.cx() - w * 0.5f, box.cy() - h * 0.5f, box.cx() + w * 0.5f, box.cy() + h * 0.5f};
}

void UiBatch::Text(const Font& font, std::string_view text, float size, const engine::Color& c,
                   const UiRect& box, std::string_view prefix) {
  // Tested before the prefix is joined, so an empty text draws nothing, prefix included.
  if (text.empty() || c.a <= 0 || size <= 0) return;
  if (!prefix.empty()) {
    joined_.assign(prefix);
    joined_.append(text);
    // The view now points into `joined_`, which must not change until both runs are done.
    text = joined_;
  }
  size = FittedSize(font, text, size, box);
  // A soft drop shadow keeps light labels readable on the light board.
  const float drop = std::max(1.0f, size * 0.05f);
  UiRect shadowBox = box;
  // Both sides move alike, so the box keeps its width and the shadow breaks into the same lines.
  // Type of 40 drops it by 2 units, right and down.
  shadowBox.x0 += drop, shadowBox.x1 += drop, shadowBox.y0 -= drop, shadowBox.y1 -= drop;
  TextRun(font, text, size, {0, 0, 0, 0.35f * c.a}, shadowBox);
  TextRun(font, text, size, c, box);
}

}  // namespace render
