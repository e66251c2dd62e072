#pragma once
// The lit shapes of a frame gathered into one vertex and one index array, so that a whole pass
// draws in a call or two however many models the scene holds. Each shape is placed in the world
// and lit on the CPU, as the shape-at-a-time shader did it per vertex; what is left for GL is a
// projection and a colour. An opaque closed shape leaves out the faces turned away from the eye:
// its front hides them anyway, and a software rasteriser pays for every triangle it is given.
// An opaque shape given again exactly where the same shape already lies, in the same colour,
// would write the very pixels that are there (same depth, same colour): units queued on one spot
// of a road are drawn once. Arrays are kept from frame to frame: a steady frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "render/CopyTable.h"
#include "render/Mat4.h"
#include "render/MeshLibrary.h"

namespace render {

struct LitVertex {
  float x, y, z;            // world
  std::uint8_t r, g, b, a;  // lit colour
};

// One draw: a stretch of the arrays whose indices count from its first vertex, since 16-bit
// indices (all WebGL 1 has for sure) reach only 65536 vertices.
struct MeshRun {
  std::uint32_t firstVertex = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  bool blended = false;
};

class MeshBatch {
 public:
  static constexpr std::uint32_t kMaxRunVertices = 65536;

  explicit MeshBatch(const MeshLibrary& shapes);

  // Clears the arrays; `eye` is where the camera is, in the world.
  void Clear(const engine::Vec3& eye);
  // What follows blends over what is drawn, in the order it is added.
  void BeginBlended();
  // The unit shape placed by `model` (its size included), lit from the scene's light. Before
  // BeginBlended(), a closed shape keeps only the triangles that face the eye, and a copy of a
  // shape already added adds nothing.
  void Add(Shape shape, const Mat4& model, const engine::Color& color);
  // The outline shell of a closed opaque shape: the faces turned away from the eye only, in the
  // flat colour. Given a little larger than the shape it rims, it shows only around the shape's
  // silhouette, where nothing nearer covers it.
  void AddShell(Shape shape, const Mat4& model, const engine::Color& color);

  const std::vector<LitVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  const std::vector<MeshRun>& runs() const { return runs_; }
  std::size_t shapeCount() const { return shapes_; }
  // Opaque shapes left out this frame as copies of one already added.
  std::size_t copiesLeftOut() const { return copies_; }

 private:
  enum class Faces { Facing, TurnedAway };
  void AddFaces(Shape shape, const Mat4& model, const engine::Color& color, Faces faces, bool lit);

  const MeshLibrary& library_;
  std::vector<LitVertex> vertices_;
  std::vector<std::uint16_t> indices_;
  std::vector<MeshRun> runs_;
  std::size_t shapes_ = 0, copies_ = 0;
  CopyTable placed_;
  // Where each vertex of the shape being added went in the run, or kUnplaced.
  static constexpr std::uint32_t kUnplaced = 0xFFFFFFFFu;
  std::vector<std::uint32_t> remap_;
  engine::Vec3 eye_{};
  bool blended_ = false;
};

}  // namespace render
