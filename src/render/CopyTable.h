#pragma once
// The placements of one frame's opaque shapes, to tell a shape given again exactly where the same
// shape already lies in the same colour: it would write the very pixels that are there (same
// depth, same colour), so units queued on one spot of a road are drawn once. An open-addressed
// table, cleared by moving to the next frame number rather than by writing every slot; it keeps
// its storage from frame to frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "render/Mat4.h"
#include "render/MeshLibrary.h"

namespace render {

class CopyTable {
 public:
  CopyTable() {
    slots_.resize(2048);
    placed_.reserve(1024);
  }
  // Forgets every placement.
  void Clear();
  // Whether the same shape, placement, colour and kind (`key`: a body, a shell) was given since
  // Clear(); records it when not. The same placement in another colour is drawn again, since the
  // later colour is what shows.
  bool IsCopy(Shape shape, std::uint8_t key, const Mat4& model, const engine::Color& color);

 private:
  // The table's slots are small, so that a crowd's thousands of look-ups a frame stay in the cache;
  // what they point to is written in the order given and read only when a hash matches.
  struct Slot {
    std::uint32_t frame = 0;
    std::uint32_t hash = 0;
    std::uint32_t placed = 0;  // into placed_
  };
  struct Placed {
    std::uint64_t hash = 0;
    Shape shape = Shape::Box;
    std::uint8_t key = 0;
    float model[16] = {};
    engine::Color color{};
  };
  std::vector<Slot> slots_;  // a power of two long, never more than half full
  std::vector<Placed> placed_;
  std::uint32_t frame_ = 1;
};

}  // namespace render
