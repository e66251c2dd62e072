#include "render/CopyTable.h"

#include <cstring>

namespace render {

void CopyTable::Clear() {
  placedCount_ = 0;
  if (++frame_ == 0) {
    // After four billion frames the numbers come round: start the table afresh.
    for (Placed& p : placed_) p.frame = 0;
    frame_ = 1;
  }
}

bool CopyTable::IsCopy(Shape shape, std::uint8_t key, const Mat4& model, const engine::Color& color) {
  std::uint64_t hash = 1469598103934665603ull ^ (static_cast<std::uint64_t>(shape) << 8 | key);
  // The place and the scale along each axis tell one shape's placements apart well enough to find
  // a copy; the whole placement is compared below. A crowd gives thousands a frame.
  for (const int i : {12, 13, 14, 0, 5, 10}) {
    std::uint32_t bits;
    std::memcpy(&bits, &model.m[i], sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  hash ^= hash >> 29;
  const std::size_t mask = placed_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    Placed& p = placed_[slot];
    if (p.frame != frame_) {
      p.hash = hash, p.frame = frame_, p.shape = shape, p.key = key, p.color = color;
      std::memcpy(p.model, model.m, sizeof p.model);
      break;
    }
    if (p.hash == hash && p.shape == shape && p.key == key &&
        std::memcmp(p.model, model.m, sizeof p.model) == 0) {
      if (std::memcmp(&p.color, &color, sizeof color) == 0) return true;
      p.color = color;
      return false;
    }
  }
  if (++placedCount_ * 2 > placed_.size()) {
    // A bigger crowd than ever before: twice the table, everything placed so far moved over.
    std::vector<Placed> old(placed_.size() * 2);
    old.swap(placed_);
    const std::size_t bigger = placed_.size() - 1;
    for (const Placed& p : old) {
      if (p.frame != frame_) continue;
      std::size_t slot = p.hash & bigger;
      while (placed_[slot].frame == frame_) slot = (slot + 1) & bigger;
      placed_[slot] = p;
    }
  }
  return false;
}

}  // namespace render
