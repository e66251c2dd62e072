#pragma once
// The moving models of a frame (creatures, eggs, whatever an animator moves) as instances of the
// library's shapes, whose vertices GL keeps from Init on: per instance only its placement (the
// pose included) and its colour, so a frame's CPU work grows with the number of shapes, not with
// their vertices. The shader places and lights each vertex. Instances are grouped by what a draw
// call shares: the shape, a body or an outline shell, and which of GL's faces to cull (a
// mirroring placement turns the winding round; a flattened one culls none). An opaque instance
// given again exactly where the same shape lies in the same colour is left out (CopyTable.h).
// See-through shapes keep the order they are given in (far to near): an ordered batch groups only
// instances given one after another, culls no faces and leaves no copy out, since each layer blends.
// Arrays are kept from frame to frame: a steady frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "render/CopyTable.h"
#include "render/Mat4.h"
#include "render/MeshLibrary.h"

namespace render {

// What the instanced shader reads per instance: the placement's first three rows (the fourth is
// 0 0 0 1), then the colour before lighting.
struct Instance {
  float row0[4], row1[4], row2[4];
  float color[4];
};

class InstanceBatch {
 public:
  // Which faces GL leaves out for a group. Closed shapes keep only the faces towards the eye
  // (bodies) or only those turned away (shells); flat shapes and flattened placements keep all.
  enum class Cull : std::uint8_t { None, Front, Back };
  struct Group {
    Shape shape = Shape::Box;
    bool shell = false;  // unlit, in the flat colour
    Cull cull = Cull::None;
    std::uint32_t first = 0, count = 0;  // into instances()
  };

  explicit InstanceBatch(bool ordered = false);

  void Clear();
  // The unit shape placed by `model` in `color`, lit. Nothing for a colour with no alpha.
  void Add(Shape shape, const Mat4& model, const engine::Color& color);
  // The outline shell of a closed shape: its faces turned away from the eye, unlit (see
  // MeshBatch::AddShell). Nothing for a flat shape.
  void AddShell(Shape shape, const Mat4& model, const engine::Color& color);
  // Sorts what was added into groups, each group's instances in the order they were added.
  void Finish();

  const std::vector<Instance>& instances() const { return sorted_; }
  const std::vector<Group>& groups() const { return groups_; }
  std::size_t shapeCount() const { return added_.size(); }
  std::size_t copiesLeftOut() const { return copies_; }

 private:
  static constexpr int kKinds = static_cast<int>(Shape::Count) * 2 * 3;
  static int KindOf(Shape shape, bool shell, Cull cull) {
    return (static_cast<int>(shape) * 2 + (shell ? 1 : 0)) * 3 + static_cast<int>(cull);
  }
  void Put(Shape shape, const Mat4& model, const engine::Color& color, bool shell);

  bool ordered_;
  CopyTable placed_;
  std::vector<Instance> added_, sorted_;
  std::vector<std::uint8_t> kinds_;  // of each added instance
  std::vector<Group> groups_;
  std::uint32_t counts_[kKinds] = {};
  std::size_t copies_ = 0;
};

}  // namespace render
