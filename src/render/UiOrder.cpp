#include "render/UiOrder.h"

#include <algorithm>
#include <cmath>

namespace render {

UiOrder::UiOrder() : grid_(static_cast<std::size_t>(kColumns * kRows)) {
  runOf_.reserve(4096);
  sorted_.reserve(24 * 1024);
  runs_.reserve(kMostRuns);
}

bool UiOrder::Plan(const std::vector<UiVertex>& quads, const Mat4& toClip) {
  std::fill(grid_.begin(), grid_.end(), std::uint8_t{0});
  runOf_.clear();
  sorted_.clear();
  runs_.clear();
  const std::size_t count = quads.size() / 6;
  const float* m = toClip.m;
  int last = -1;
  for (std::size_t q = 0; q < count; ++q) {
    // The quad's corners are its first three vertices and its last.
    const UiVertex* v = &quads[q * 6];
    const UiVertex* corners[4] = {&v[0], &v[1], &v[2], &v[5]};
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
    bool everywhere = false;
    for (const UiVertex* c : corners) {
      const float w = m[3] * c->x + m[7] * c->y + m[11] * c->z + m[15];
      if (!(w > 1e-6f)) {
        // Behind the eye: it may reach anywhere once clipped.
        everywhere = true;
        break;
      }
      const float x = (m[0] * c->x + m[4] * c->y + m[8] * c->z + m[12]) / w;
      const float y = (m[1] * c->x + m[5] * c->y + m[9] * c->z + m[13]) / w;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const auto cell = [](float ndc, int cells) {
      const float at = std::floor((ndc + 1) * 0.5f * static_cast<float>(cells));
      return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(cells - 1)));
    };
    int c0 = 0, c1 = kColumns - 1, r0 = 0, r1 = kRows - 1;
    if (!everywhere) {
      if (x1 < -1 || x0 > 1 || y1 < -1 || y0 > 1) {
        // Wholly off the screen: it draws nothing, wherever it goes.
        runOf_.push_back(v[0].textured > 0.5f ? 1 : 0);
        last = std::max(last, static_cast<int>(runOf_.back()));
        continue;
      }
      c0 = cell(x0, kColumns), c1 = cell(x1, kColumns), r0 = cell(y0, kRows), r1 = cell(y1, kRows);
    }
    int below = 0;  // one more than the last run of any earlier quad this one may overlap
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) below = std::max(below, static_cast<int>(grid_[r * kColumns + c]));
    // Rectangles go to the even runs, glyphs to the odd ones: the earliest of its kind not
    // before anything it overlaps.
    const int kind = v[0].textured > 0.5f ? 1 : 0;
    int run = below == 0 ? kind : below - 1;
    if (run % 2 != kind) ++run;
    if (run >= kMostRuns) return false;
    const auto mark = static_cast<std::uint8_t>(run + 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        std::uint8_t& g = grid_[r * kColumns + c];
        g = std::max(g, mark);
      }
    runOf_.push_back(static_cast<std::uint8_t>(run));
    last = std::max(last, run);
  }

  // A stable counting sort of the quads by their run.
  std::uint32_t start[kMostRuns + 1] = {};
  for (std::uint8_t run : runOf_) ++start[run + 1];
  for (int r = 0; r < kMostRuns; ++r) start[r + 1] += start[r];
  for (int r = 0; r <= last; ++r)
    if (start[r + 1] > start[r]) runs_.push_back({start[r] * 6, (start[r + 1] - start[r]) * 6, r % 2 == 1});
  sorted_.resize(quads.size());
  std::uint32_t next[kMostRuns];
  std::copy(start, start + kMostRuns, next);
  for (std::size_t q = 0; q < count; ++q) {
    const std::uint32_t at = next[runOf_[q]]++ * 6;
    std::copy(&quads[q * 6], &quads[q * 6] + 6, &sorted_[at]);
  }
  return true;
}

}  // namespace render
