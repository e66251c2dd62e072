#include "render/InstanceBatch.h"

#include <cmath>

namespace render {

InstanceBatch::InstanceBatch(bool ordered) : ordered_(ordered) {
  // A crowded battle's worth, so the first busy frames don't grow them one step at a time.
  added_.reserve(16 * 1024);
  sorted_.reserve(16 * 1024);
  kinds_.reserve(16 * 1024);
  groups_.reserve(ordered ? 1024 : kKinds);
}

void InstanceBatch::Clear() {
  added_.clear();
  sorted_.clear();
  kinds_.clear();
  groups_.clear();
  copies_ = 0;
  placed_.Clear();
}

void InstanceBatch::Add(Shape shape, const Mat4& model, const engine::Color& color) {
  Put(shape, model, color, false);
}

void InstanceBatch::AddShell(Shape shape, const Mat4& model, const engine::Color& color) {
  if (IsClosed(shape)) Put(shape, model, color, true);
}

void InstanceBatch::Put(Shape shape, const Mat4& model, const engine::Color& color, bool shell) {
  if (color.a <= 0) return;
  if (ordered_ && shell) return;
  if (!ordered_ && placed_.IsCopy(shape, shell ? 1 : 0, model, color)) {
    ++copies_;
    return;
  }
  const float* m = model.m;
  const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                    m[8] * (m[1] * m[6] - m[5] * m[2]);
  // The library winds a closed shape's outer faces counter-clockwise seen from outside, which the
  // projection turns clockwise on the screen: GL's front faces are the ones turned away. A
  // mirroring placement turns them round.
  Cull cull = Cull::None;
  if (ordered_) {
    // A see-through shape shows its far side through its near one, in the order its triangles come.
  } else if (IsClosed(shape) && std::fabs(det) >= 1e-12f) {
    const bool turnedAwayIsFront = det > 0;
    cull = (turnedAwayIsFront != shell) ? Cull::Front : Cull::Back;
  } else if (shell) {
    return;  // a flattened shell has no inside to show
  }
  added_.push_back({{m[0], m[4], m[8], m[12]},
                    {m[1], m[5], m[9], m[13]},
                    {m[2], m[6], m[10], m[14]},
                    {color.r, color.g, color.b, color.a}});
  kinds_.push_back(static_cast<std::uint8_t>(KindOf(shape, shell, cull)));
}

void InstanceBatch::Finish() {
  groups_.clear();
  if (ordered_) {
    sorted_.assign(added_.begin(), added_.end());
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      const int k = kinds_[i];
      if (!groups_.empty() && i > 0 && kinds_[i - 1] == k) {
        ++groups_.back().count;
        continue;
      }
      groups_.push_back({static_cast<Shape>(k / 6), false, Cull::None, static_cast<std::uint32_t>(i), 1});
    }
    return;
  }
  for (std::uint32_t& c : counts_) c = 0;
  for (const std::uint8_t k : kinds_) ++counts_[k];
  std::uint32_t at = 0;
  std::uint32_t starts[kKinds];
  for (int k = 0; k < kKinds; ++k) {
    starts[k] = at;
    if (counts_[k] == 0) continue;
    const int cull = k % 3, shell = (k / 3) % 2, shape = k / 6;
    groups_.push_back({static_cast<Shape>(shape), shell != 0, static_cast<Cull>(cull), at, counts_[k]});
    at += counts_[k];
  }
  sorted_.resize(added_.size());
  for (std::size_t i = 0; i < added_.size(); ++i) sorted_[starts[kinds_[i]]++] = added_[i];
}

}  // namespace render
