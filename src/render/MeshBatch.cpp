#include "render/MeshBatch.h"

#include <algorithm>
#include <cmath>

#include "render/Lighting.h"

namespace render {

namespace {

std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

MeshBatch::MeshBatch(const MeshLibrary& shapes) : library_(shapes) {
  // A crowded battle's worth, so the first busy frames don't grow them one step at a time.
  vertices_.reserve(256 * 1024);
  indices_.reserve(1024 * 1024);
  runs_.reserve(64);
  remap_.resize(1024);
}

void MeshBatch::Clear(const engine::Vec3& eye) {
  eye_ = eye;
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  shapes_ = copies_ = 0;
  blended_ = false;
  placed_.Clear();
}

void MeshBatch::BeginBlended() {
  blended_ = true;
}

void MeshBatch::Add(Shape shape, const Mat4& model, const engine::Color& color) {
  AddFaces(shape, model, color, Faces::Facing, true);
}

void MeshBatch::AddShell(Shape shape, const Mat4& model, const engine::Color& color) {
  if (blended_ || !IsClosed(shape)) return;
  AddFaces(shape, model, color, Faces::TurnedAway, false);
}

void MeshBatch::AddFaces(Shape shape, const Mat4& model, const engine::Color& color, Faces faces, bool lit) {
  if (color.a <= 0) return;
  if (!blended_ && placed_.IsCopy(shape, 0, model, color)) {
    ++copies_;
    return;
  }
  const MeshRange& range = library_.range(shape);
  const std::uint32_t first = static_cast<std::uint32_t>(vertices_.size());
  if (runs_.empty() || runs_.back().blended != blended_ ||
      first - runs_.back().firstVertex + range.vertexCount > kMaxRunVertices)
    runs_.push_back({first, static_cast<std::uint32_t>(indices_.size()), 0, blended_});
  MeshRun& run = runs_.back();

  float normal[9];
  NormalMatrix(model, normal);
  const float* m = model.m;
  const std::uint8_t alpha = Channel(color.a);
  const MeshVertex* source = library_.vertices().data() + range.firstVertex;
  // Places and lights one of the shape's vertices at the end of the arrays; its index in the run.
  const auto place = [&](std::uint32_t i) {
    const MeshVertex& v = source[i];
    LitVertex out;
    out.x = m[0] * v.px + m[4] * v.py + m[8] * v.pz + m[12];
    out.y = m[1] * v.px + m[5] * v.py + m[9] * v.pz + m[13];
    out.z = m[2] * v.px + m[6] * v.py + m[10] * v.pz + m[14];
    // The same light the shape-at-a-time shader gave each vertex: normalised world normal,
    // ambient plus diffuse, each channel capped at one.
    const float nx = normal[0] * v.nx + normal[3] * v.ny + normal[6] * v.nz;
    const float ny = normal[1] * v.nx + normal[4] * v.ny + normal[7] * v.nz;
    const float nz = normal[2] * v.nx + normal[5] * v.ny + normal[8] * v.nz;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float facing =
        length > 0
            ? (nx * Lighting::kToLight.x + ny * Lighting::kToLight.y + nz * Lighting::kToLight.z) / length
            : 0;
    const float shade = lit ? Lighting::kAmbient + Lighting::kDiffuse * std::max(facing, 0.0f) : 1.0f;
    out.r = Channel(color.r * shade), out.g = Channel(color.g * shade), out.b = Channel(color.b * shade);
    out.a = alpha;
    vertices_.push_back(out);
    return static_cast<std::uint16_t>(vertices_.size() - 1 - run.firstVertex);
  };
  const std::uint16_t* index = library_.indices().data() + range.firstIndex;
  const std::size_t before = indices_.size();
  const float a00 = m[0], a10 = m[1], a20 = m[2], a01 = m[4], a11 = m[5], a21 = m[6];
  const float a02 = m[8], a12 = m[9], a22 = m[10];
  const float det =
      a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
  if (blended_ || !IsClosed(shape) || std::fabs(det) < 1e-12f) {
    // A see-through shape shows its far side through its near one, in the order its triangles come.
    const std::uint16_t base = static_cast<std::uint16_t>(first - run.firstVertex);
    for (std::uint32_t i = 0; i < range.vertexCount; ++i) place(i);
    for (std::uint32_t i = 0; i < range.indexCount; ++i)
      indices_.push_back(static_cast<std::uint16_t>(index[i] - range.firstVertex + base));
  } else {
    // A triangle faces the eye when the eye is on the outer side of its plane. Which side a point
    // is on survives any placement that does not flatten the shape, so the test is made in the
    // shape's own units with the eye brought there (the inverse of the placement is the transpose
    // of the normal matrix), before any vertex is placed: only the vertices of the triangles kept
    // are placed and lit.
    const float ex = eye_.x - m[12], ey = eye_.y - m[13], ez = eye_.z - m[14];
    const float lx = normal[0] * ex + normal[1] * ey + normal[2] * ez;
    const float ly = normal[3] * ex + normal[4] * ey + normal[5] * ez;
    const float lz = normal[6] * ex + normal[7] * ey + normal[8] * ez;
    const float side = faces == Faces::TurnedAway ? -1.0f : 1.0f;
    if (remap_.size() < range.vertexCount) remap_.resize(range.vertexCount);
    std::fill(remap_.begin(), remap_.begin() + range.vertexCount, kUnplaced);
    for (std::uint32_t i = 0; i < range.indexCount; i += 3) {
      const std::uint32_t k[3] = {index[i] - range.firstVertex, index[i + 1] - range.firstVertex,
                                  index[i + 2] - range.firstVertex};
      const MeshVertex &p = source[k[0]], &q = source[k[1]], &r = source[k[2]];
      const float ux = q.px - p.px, uy = q.py - p.py, uz = q.pz - p.pz;
      const float vx = r.px - p.px, vy = r.py - p.py, vz = r.pz - p.pz;
      const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const float toEye = nx * (lx - p.px) + ny * (ly - p.py) + nz * (lz - p.pz);
      if (toEye * side <= 0) continue;
      for (const std::uint32_t at : k) {
        if (remap_[at] == kUnplaced) remap_[at] = place(at);
        indices_.push_back(static_cast<std::uint16_t>(remap_[at]));
      }
    }
  }
  run.indexCount += static_cast<std::uint32_t>(indices_.size() - before);
  ++shapes_;
}

}  // namespace render
