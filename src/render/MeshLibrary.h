#pragma once
// The unit shapes a MeshRenderer can name, each filling the box from -0.5 to 0.5 on every axis so
// that the renderer's size is simply a scale. Built once into one vertex and one index buffer.
// Every triangle has some area, and those of a closed shape turn counter-clockwise (by the right
// hand) seen from outside, so the faces turned away from the eye can be told and left out.

#include <cstdint>
#include <string_view>
#include <vector>

namespace render {

// Gem, cone and pyramid are faceted: each face has its own flat normal, the low-poly look of the
// creatures and the scenery, at a tenth of a smooth sphere's triangles.
enum class Shape : std::uint8_t { Box, Sphere, Cylinder, Capsule, Quad, Disc, Gem, Cone, Pyramid, Count };

// A shape by its content name; an unknown name draws as a box.
Shape ShapeByName(std::string_view name);
// Whether the shape encloses a volume: its outside hides its inside. Quads and discs are flat and
// seen from both sides.
bool IsClosed(Shape shape);

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

struct MeshRange {
  std::uint32_t firstIndex = 0;  // into the shared index buffer
  std::uint32_t indexCount = 0;
  std::uint32_t firstVertex = 0;  // the shape's own vertices, which its indices name
  std::uint32_t vertexCount = 0;
};

class MeshLibrary {
 public:
  // Builds every shape on the CPU; Upload() hands them to GL.
  MeshLibrary();

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  // 16-bit indices: what WebGL 1 takes without an extension.
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  const MeshRange& range(Shape s) const { return ranges_[static_cast<int>(s)]; }

 private:
  void Begin(Shape s);
  void End(Shape s);
  std::uint16_t Vertex(float px, float py, float pz, float nx, float ny, float nz);
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
  void AddBox();
  // A surface of revolution about y from a profile of (radius, height, normal radius, normal height).
  void AddLathe(const float (*profile)[4], int rings, int segments);
  void AddSphere();
  void AddCylinder();
  void AddCapsule();
  void AddQuad();
  void AddDisc();
  // A faceted surface of revolution about y from a profile of (radius, height), bottom to top.
  void AddFacetedLathe(const float (*profile)[2], int rings, int segments);
  void AddGem();
  void AddCone(Shape s, int segments);

  std::vector<MeshVertex> vertices_;
  std::vector<std::uint16_t> indices_;
  MeshRange ranges_[static_cast<int>(Shape::Count)];
  std::uint32_t begin_ = 0, beginVertex_ = 0;
};

}  // namespace render
