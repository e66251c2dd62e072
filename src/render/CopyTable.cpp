#include "render/CopyTable.h"

#include <cstring>

namespace render {

void CopyTable::Clear() {
  placed_.clear();
  if (++frame_ == 0) {
    // After four billion frames the numbers come round: start the table afresh.
    for (Slot& s : slots_) s.frame = 0;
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
  const auto check = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.frame != frame_) {
      slot = {frame_, check, static_cast<std::uint32_t>(placed_.size())};
      Placed& p = placed_.emplace_back();
      p.hash = hash, p.shape = shape, p.key = key, p.color = color;
      std::memcpy(p.model, model.m, sizeof p.model);
      break;
    }
    if (slot.hash != check) continue;
    Placed& p = placed_[slot.placed];
    if (p.shape == shape && p.key == key && std::memcmp(p.model, model.m, sizeof p.model) == 0) {
      if (std::memcmp(&p.color, &color, sizeof color) == 0) return true;
      p.color = color;
      return false;
    }
  }
  if (placed_.size() * 2 > slots_.size()) {
    // A bigger crowd than ever before: twice the table, everything placed so far moved over.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t bigger = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.frame != frame_) continue;
      std::size_t at = placed_[s.placed].hash & bigger;
      while (slots_[at].frame == frame_) at = (at + 1) & bigger;
      slots_[at] = s;
    }
  }
  return false;
}

}  // namespace render
