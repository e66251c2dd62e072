#include "render/MeshLibrary.h"

#include <cmath>
#include <numbers>

namespace render {

// The match is exact and case-sensitive: "Sphere" falls through to Box, and so does "box", which
// has no test of its own.
Shape ShapeByName(std::string_view name) {
  if (name == "sphere") return Shape::Sphere;
  if (name == "cylinder") return Shape::Cylinder;
  if (name == "capsule") return Shape::Capsule;
  if (name == "quad") return Shape::Quad;
  if (name == "disc") return Shape::Disc;
  if (name == "gem") return Shape::Gem;
  if (name == "cone") return Shape::Cone;
  if (name == "pyramid") return Shape::Pyramid;
  return Shape::Box;
}

// MeshBatch drops triangles by the side they face only for shapes that pass here, so a shape added
// to the enum counts as closed unless it is excluded, and must then wind outward.
bool IsClosed(Shape shape) {
  return shape != Shape::Quad && shape != Shape::Disc && shape != Shape::Count;
}

// Ranges are stored by enum value, so the order of these calls only decides where each shape lies
// in the arrays.
MeshLibrary::MeshLibrary() {
  AddBox();
  AddSphere();
  AddCylinder();
  AddCapsule();
  AddQuad();
  AddDisc();
  AddGem();
  AddCone(Shape::Cone, 8);
  AddCone(Shape::Pyramid, 4);
}

// There is one pair of marks, so Begin and End must come in pairs that never nest, with all of a
// shape's geometry added between them.
void MeshLibrary::Begin(Shape) {
  begin_ = static_cast<std::uint32_t>(indices_.size());
  beginVertex_ = static_cast<std::uint32_t>(vertices_.size());
}

void MeshLibrary::End(Shape s) {
  ranges_[static_cast<int>(s)] = {begin_, static_cast<std::uint32_t>(indices_.size()) - begin_, beginVertex_,
                                  static_cast<std::uint32_t>(vertices_.size()) - beginVertex_};
}

// The returned index is 16 bits wide and counts over all shapes together, so the library as a
// whole must stay within 65536 vertices.
std::uint16_t MeshLibrary::Vertex(float px, float py, float pz, float nx, float ny, float nz) {
  vertices_.push_back({px, py, pz, nx, ny, nz});
  return static_cast<std::uint16_t>(vertices_.size() - 1);
}

void MeshLibrary::Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  // A lathe's poles and the seams between a cylinder's caps and wall make triangles of no area:
  // they draw nothing, so they are not kept.
  const MeshVertex &p = vertices_[a], &q = vertices_[b], &r = vertices_[c];
  const float ux = q.px - p.px, uy = q.py - p.py, uz = q.pz - p.pz;
  const float vx = r.px - p.px, vy = r.py - p.py, vz = r.pz - p.pz;
  const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  // The cross product is twice the area long, so this drops triangles under about 5e-7 in area.
  // Their vertices stay in the array and in the range's count.
  if (cx * cx + cy * cy + cz * cz < 1e-12f) return;
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void MeshLibrary::AddBox() {
  Begin(Shape::Box);
  // Each face: its normal and two axes spanning it.
  const float faces[6][9] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
      {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 1, 0, 0, 0, 1, 0},
  };
  for (const auto& f : faces) {
    std::uint16_t v[4];
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
      const float a = corners[i][0], b = corners[i][1];
      v[i] = Vertex(f[0] * 0.5f + f[3] * a + f[6] * b, f[1] * 0.5f + f[4] * a + f[7] * b,
                    f[2] * 0.5f + f[5] * a + f[8] * b, f[0], f[1], f[2]);
    }
    // Counter-clockwise from outside: the face's two axes turn about its normal, or the other way.
    const float turn = f[0] * (f[4] * f[8] - f[5] * f[7]) + f[1] * (f[5] * f[6] - f[3] * f[8]) +
                       f[2] * (f[3] * f[7] - f[4] * f[6]);
    // For the +x face the axes y and z give y × z = +x, so turn is 1. For +y the axes x and z give
    // x × z = -y, so turn is -1 and the corners are taken the other way round.
    if (turn > 0) {
      Triangle(v[0], v[1], v[2]);
      Triangle(v[0], v[2], v[3]);
    } else {
      Triangle(v[0], v[2], v[1]);
      Triangle(v[0], v[3], v[2]);
    }
  }
  End(Shape::Box);
}

void MeshLibrary::AddLathe(const float (*profile)[4], int rings, int segments) {
  // A ring of no radius (a pole, a cap's centre) is one point with one normal: one vertex stands
  // for the whole ring, rather than a copy for each segment that the GPU would place and light
  // again.
  const auto pole = [&](int r) {
    return std::fabs(profile[r][0]) < 1e-6f && std::fabs(profile[r][2]) < 1e-6f;
  };
  std::vector<std::uint16_t> first(static_cast<std::size_t>(rings));
  for (int r = 0; r < rings; ++r) {
    first[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(vertices_.size());
    for (int s = 0; s <= (pole(r) ? 0 : segments); ++s) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      const float* p = profile[r];
      const float nl = std::sqrt(p[2] * p[2] + p[3] * p[3]);
      const float nr = nl > 0 ? p[2] / nl : 0, ny = nl > 0 ? p[3] / nl : 0;
      Vertex(p[0] * c, p[1], p[0] * sn, nr * c, ny, nr * sn);
    }
  }
  const auto at = [&](int r, int s) {
    return static_cast<std::uint16_t>(first[static_cast<std::size_t>(r)] + (pole(r) ? 0 : s));
  };
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const std::uint16_t a = at(r, s), b = at(r + 1, s);
      Triangle(a, b, at(r + 1, s + 1));
      Triangle(a, at(r + 1, s + 1), at(r, s + 1));
    }
}

void MeshLibrary::AddSphere() {
  Begin(Shape::Sphere);
  constexpr int kRings = 17;
  float profile[kRings][4];
  for (int r = 0; r < kRings; ++r) {
    const float t = std::numbers::pi_v<float> * static_cast<float>(r) / (kRings - 1);
    // The minus sign starts the profile at the bottom pole, the order AddLathe's winding needs.
    const float x = std::sin(t), y = -std::cos(t);
    profile[r][0] = 0.5f * x, profile[r][1] = 0.5f * y, profile[r][2] = x, profile[r][3] = y;
  }
  AddLathe(profile, kRings, 24);
  End(Shape::Sphere);
}

void MeshLibrary::AddCylinder() {
  Begin(Shape::Cylinder);
  // Caps and wall get their own rings so the edges stay sharp.
  const float profile[6][4] = {
      {0, -0.5f, 0, -1},  {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, 1, 0},
      {0.5f, 0.5f, 1, 0}, {0.5f, 0.5f, 0, 1},   {0, 0.5f, 0, 1},
  };
  // Of the five bands between these six rings only three have area: bottom cap, wall and top cap.
  AddLathe(profile, 6, 24);
  End(Shape::Cylinder);
}

void MeshLibrary::AddCapsule() {
  Begin(Shape::Capsule);
  // Hemispheres of a quarter of the height each, as a capsule twice as tall as it is wide.
  constexpr int kCap = 7;
  float profile[kCap * 2][4];
  for (int i = 0; i < kCap; ++i) {
    const float t = 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / (kCap - 1);
    const float x = std::sin(t), y = std::cos(t);
    // The lower half fills from the front and the upper from the back, so i = 0 sets both poles
    // and i = 6 the two rings at heights -0.25 and 0.25, whose band is the straight wall.
    float* lo = profile[i];
    lo[0] = 0.5f * x, lo[1] = -0.25f - 0.25f * y, lo[2] = x, lo[3] = -y;
    float* hi = profile[kCap * 2 - 1 - i];
    hi[0] = 0.5f * x, hi[1] = 0.25f + 0.25f * y, hi[2] = x, hi[3] = y;
  }
  AddLathe(profile, kCap * 2, 24);
  End(Shape::Capsule);
}

void MeshLibrary::AddQuad() {
  Begin(Shape::Quad);
  // In the xy plane, facing a camera that looks along +z.
  const auto a = Vertex(-0.5f, -0.5f, 0, 0, 0, -1), b = Vertex(0.5f, -0.5f, 0, 0, 0, -1);
  const auto c = Vertex(0.5f, 0.5f, 0, 0, 0, -1), d = Vertex(-0.5f, 0.5f, 0, 0, 0, -1);
  Triangle(a, b, c);
  Triangle(a, c, d);
  End(Shape::Quad);
}

void MeshLibrary::AddDisc() {
  Begin(Shape::Disc);
  // Flat on the ground, facing up: the soft shadow under a unit.
  constexpr int kSegments = 24;
  const auto centre = Vertex(0, 0, 0, 0, 1, 0);
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
    Vertex(0.5f * std::cos(a), 0, 0.5f * std::sin(a), 0, 1, 0);
  }
  // Relies on Vertex handing out consecutive indices: the rim is centre + 1 to centre + 25, the
  // last repeating the first, and the final triangle uses centre + 24 and centre + 25.
  for (int s = 0; s < kSegments; ++s)
    Triangle(centre, static_cast<std::uint16_t>(centre + 1 + s), static_cast<std::uint16_t>(centre + 2 + s));
  End(Shape::Disc);
}

void MeshLibrary::AddFacetedLathe(const float (*profile)[2], int rings, int segments) {
  const auto at = [&](int r, int s) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
    return MeshVertex{profile[r][0] * std::cos(a), profile[r][1], profile[r][0] * std::sin(a), 0, 0, 0};
  };
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The band's quad in the lathe's winding (outward, counter-clockwise), a pole's as a triangle.
      const MeshVertex corners[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      // The face's normal from whichever diagonal's triangle has area.
      float nx = 0, ny = 0, nz = 0;
      // At a bottom pole corners 0, 1, 2 already span the face. At a top pole corners 1 and 2
      // coincide, so the second pass takes 0, 2, 3.
      for (int k = 0; k < 2 && nx * nx + ny * ny + nz * nz < 1e-12f; ++k) {
        const MeshVertex &p = corners[0], &q = corners[k + 1], &w = corners[k + 2];
        const float ux = q.px - p.px, uy = q.py - p.py, uz = q.pz - p.pz;
        const float vx = w.px - p.px, vy = w.py - p.py, vz = w.pz - p.pz;
        nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      }
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      // Skipping here, before any vertex is added, also avoids dividing by a zero length.
      if (length < 1e-6f) continue;
      nx /= length, ny /= length, nz /= length;
      std::uint16_t v[4];
      for (int k = 0; k < 4; ++k) v[k] = Vertex(corners[k].px, corners[k].py, corners[k].pz, nx, ny, nz);
      // On a pole's face one of these two has no area and Triangle leaves it out.
      Triangle(v[0], v[1], v[2]);
      Triangle(v[0], v[2], v[3]);
    }
}

void MeshLibrary::AddGem() {
  Begin(Shape::Gem);
  // A ball of eight sides and five bands: round enough for a body, plainly cut.
  constexpr int kRings = 6;
  float profile[kRings][2];
  for (int r = 0; r < kRings; ++r) {
    const float t = std::numbers::pi_v<float> * static_cast<float>(r) / (kRings - 1);
    profile[r][0] = 0.5f * std::sin(t), profile[r][1] = -0.5f * std::cos(t);
  }
  AddFacetedLathe(profile, kRings, 8);
  End(Shape::Gem);
}

void MeshLibrary::AddCone(Shape s, int segments) {
  Begin(s);
  // Its point up; the base's corners touch the unit box's sides.
  const float profile[3][2] = {{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
  // The three points make two bands, the flat base and the sloping sides. With 4 segments the base
  // corners lie on the x and z axes, so a pyramid's base is a square turned by 45 degrees.
  AddFacetedLathe(profile, 3, segments);
  End(s);
}

}  // namespace render
