#pragma once
// The flat things of a frame sorted into a few draws of one kind each, rounded rectangles or
// glyphs, so that neither pays for the other's half of the shader (a software rasteriser runs
// both halves of a branch: every rectangle pixel sampled the mipmapped atlas). Order only matters
// where two quads cover the same pixels, so a quad goes to the first draw of its kind that comes
// after every earlier quad it may overlap; overlaps are found on a coarse grid of the screen,
// which can only see too many. A pile of alternating overlaps deeper than a few draws is drawn as
// it came, in one draw with the shader of both kinds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Mat4.h"
#include "render/UiBatch.h"

namespace render {

struct UiRun {
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  bool textured = false;
};

class UiOrder {
 public:
  // Draws of one kind at most, before the quads are drawn as they came instead.
  static constexpr int kMostRuns = 8;

  UiOrder();

  // Sorts the quads (six vertices each) of a flush whose positions `toClip` takes to clip space.
  // False when they are to be drawn as they came.
  bool Plan(const std::vector<UiVertex>& quads, const Mat4& toClip);

  // What Plan() sorted: the vertices in drawing order, and the draws.
  const std::vector<UiVertex>& vertices() const { return sorted_; }
  const std::vector<UiRun>& runs() const { return runs_; }

 private:
  static constexpr int kColumns = 32, kRows = 64;

  std::vector<std::uint8_t> grid_;  // per cell, one more than the last run drawn over it
  std::vector<std::uint8_t> runOf_;
  std::vector<UiVertex> sorted_;
  std::vector<UiRun> runs_;
};

}  // namespace render
