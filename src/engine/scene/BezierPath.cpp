#include "engine/scene/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
thread_local std::uint64_t g_lastRevision = 0;

Vec3 Cubic(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
  const float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}
}  // namespace

void BezierPath::SetPoints(std::vector<Vec3> newPoints) {
  points = std::move(newPoints);
  Rebuild();
  pathUpdated.Invoke();
}

void BezierPath::EnsureBuilt() const {
  // A few points to compare: cheap next to a stale path after a direct edit.
  if (!built_ || spacing != builtSpacing_ || points != builtPoints_) Rebuild();
}

std::vector<Vec3> BezierPath::Dense(const std::vector<Vec3>& points) {
  std::vector<Vec3> dense{points[0]};
  for (std::size_t s = 0; s + 3 < points.size(); s += 3) {
    constexpr int kSteps = 64;
    for (int i = 1; i <= kSteps; ++i)
      dense.push_back(
          Cubic(points[s], points[s + 1], points[s + 2], points[s + 3], static_cast<float>(i) / kSteps));
  }
  return dense;
}

// A path far longer than any road (a control point at 2^31, say) would be sampled into billions
// of vertices: it is refused before anything is allocated.
std::string BezierPath::TooLong(const std::vector<Vec3>& dense, float step) {
  double length = 0;
  for (std::size_t i = 1; i < dense.size(); ++i) length += Vec3::Distance(dense[i - 1], dense[i]);
  if (std::isfinite(length) && length / step <= kMaxSamples) return {};
  return "the path is " + std::to_string(length) + " long, more than " + std::to_string(kMaxSamples) +
         " samples of " + std::to_string(step);
}

void BezierPath::CheckContent() const {
  if (points.empty()) return;
  if (std::string why = TooLong(Dense(points), Step()); !why.empty()) throw ContentError("", "/points", why);
}

// Fine sampling of each segment, then even spacing along the sampled polyline, so distances along
// the path are true lengths whatever the control points do.
void BezierPath::Rebuild() const {
  vertices_.clear();
  cumulative_.clear();
  worldVertices_.clear();
  worldVertexStamps_.clear();
  built_ = true;
  revision_ = ++g_lastRevision;
  builtPoints_ = points;
  builtSpacing_ = spacing;
  if (points.empty()) return;
  const std::vector<Vec3> dense = Dense(points);
  const float step = Step();
  if (std::string why = TooLong(dense, step); !why.empty())
    throw std::runtime_error("\"" + gameObject().name + "\": " + why);
  vertices_.push_back(dense[0]);
  cumulative_.push_back(0);
  // The running total in double: a road's few hundred steps would otherwise drift by a float's
  // rounding at each.
  float sinceLast = 0;
  double total = 0;
  for (std::size_t i = 1; i < dense.size(); ++i) {
    Vec3 from = dense[i - 1];
    float segment = Vec3::Distance(from, dense[i]);
    while (sinceLast + segment >= step) {
      const float need = step - sinceLast;
      from = Vec3::Lerp(from, dense[i], segment > 0 ? need / segment : 0);
      segment -= need;
      total += need;
      vertices_.push_back(from);
      cumulative_.push_back(static_cast<float>(total));
      sinceLast = 0;
    }
    sinceLast += segment;
    total += segment;
  }
  // The last anchor ends the path. A remainder of rounding size moves the last sample onto it
  // instead: a sliver of a segment has no reliable direction.
  if (vertices_.size() > 1 && sinceLast < step * 1e-3f) {
    vertices_.back() = dense.back();
    cumulative_.back() = static_cast<float>(total);
  } else if (sinceLast > 0) {
    vertices_.push_back(dense.back());
    cumulative_.push_back(static_cast<float>(total));
  }
  worldVertices_.resize(vertices_.size());
  worldVertexStamps_.assign(vertices_.size(), 0);
}

Vec3 BezierPath::WorldVertex(std::size_t i) const {
  const std::uint64_t stamp = transform().worldStamp();
  if (worldVertexStamps_[i] != stamp) {
    worldVertices_[i] = transform().TransformPoint(vertices_[i]);
    worldVertexStamps_[i] = stamp;
  }
  return worldVertices_[i];
}

float BezierPath::length() const {
  EnsureBuilt();
  return cumulative_.empty() ? 0 : cumulative_.back();
}

float BezierPath::MapDistance(float d, EndOfPathInstruction mode) const {
  const float len = length();
  if (len <= 0 || std::isnan(d)) return 0;
  // No place on a wrapping or bouncing path is "infinitely far along"; the start is as good as any.
  if (std::isinf(d) && mode != EndOfPathInstruction::Stop) return 0;
  switch (mode) {
    case EndOfPathInstruction::Loop: {
      float r = std::fmod(d, len);
      return r < 0 ? r + len : r;
    }
    case EndOfPathInstruction::Reverse: {
      float r = std::fmod(std::fabs(d), 2 * len);
      return r > len ? 2 * len - r : r;
    }
    case EndOfPathInstruction::Stop:
      return std::clamp(d, 0.0f, len);
  }
  return std::clamp(d, 0.0f, len);
}

void BezierPath::Locate(float d, std::size_t& index, float& t) const {
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  std::size_t hi = static_cast<std::size_t>(it - cumulative_.begin());
  if (hi == 0) hi = 1;
  if (hi >= cumulative_.size()) hi = cumulative_.size() - 1;
  index = hi - 1;
  const float span = cumulative_[hi] - cumulative_[index];
  t = span > 0 ? std::clamp((d - cumulative_[index]) / span, 0.0f, 1.0f) : 0;
}

Vec3 BezierPath::GetPointAtDistance(float distance, EndOfPathInstruction mode) const {
  EnsureBuilt();
  if (vertices_.empty()) return transform().position();
  if (vertices_.size() == 1) return transform().TransformPoint(vertices_[0]);
  std::size_t i;
  float t;
  Locate(MapDistance(distance, mode), i, t);
  return transform().TransformPoint(Vec3::Lerp(vertices_[i], vertices_[i + 1], t));
}

Quat BezierPath::GetRotationAtDistance(float distance, EndOfPathInstruction mode) const {
  EnsureBuilt();
  if (vertices_.size() < 2) return transform().rotation();
  std::size_t i;
  float t;
  Locate(MapDistance(distance, mode), i, t);
  // Widened over neighbouring samples where the path folds back onto itself.
  std::size_t from = i, to = i + 1;
  Vec3 dir = (WorldVertex(to) - WorldVertex(from)).Normalized();
  while (dir == Vec3{} && (from > 0 || to + 1 < vertices_.size())) {
    if (from > 0) --from;
    if (to + 1 < vertices_.size()) ++to;
    dir = (WorldVertex(to) - WorldVertex(from)).Normalized();
  }
  if (dir == Vec3{}) return transform().rotation();
  // Yaw and pitch that turn +z onto the direction of travel.
  const float yaw = Atan2(dir.x, dir.z) * 57.29578f;
  const float pitch = -Asin(std::clamp(dir.y, -1.0f, 1.0f)) * 57.29578f;
  return Quat::Euler(pitch, yaw, 0);
}

float BezierPath::GetClosestDistanceAlongPath(const Vec3& world) const {
  EnsureBuilt();
  if (vertices_.size() < 2) return 0;
  // Nearest in the world: under a scale that differs by axis, nearest in local space is not.
  // A point's share of a segment is the same in both spaces.
  float best = 0, bestDistance = INFINITY;
  Vec3 b = transform().TransformPoint(vertices_[0]);
  for (std::size_t i = 0; i + 1 < vertices_.size(); ++i) {
    const Vec3 a = b, ab = (b = transform().TransformPoint(vertices_[i + 1])) - a;
    const float lenSq = Vec3::Dot(ab, ab);
    const float t = lenSq > 0 ? std::clamp(Vec3::Dot(world - a, ab) / lenSq, 0.0f, 1.0f) : 0;
    const float d = Vec3::Distance(world, a + ab * t);
    if (d < bestDistance) {
      bestDistance = d;
      best = cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * t;
    }
  }
  return best;
}

}  // namespace engine
