#pragma once
// A road's path: cubic Bézier segments through anchor points, sampled into an evenly spaced vertex
// path, in the world space of the object that carries it. Distances run from the first anchor,
// measured in the object's own units (a scaled object scales its points, not its distances); a
// distance outside [0, length] is mapped back by the end-of-path mode.

#include <cstddef>
#include <vector>

#include "engine/core/ContentChecked.h"
#include "engine/core/Math.h"
#include "engine/scene/ClickEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class EndOfPathInstruction : std::int32_t { Loop = 0, Reverse = 1, Stop = 2 };

template <>
struct EnumNames<EndOfPathInstruction> {
  static constexpr EnumMember list[] = {{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}};
  static constexpr std::span<const EnumMember> members{list};
};

class BezierPath final : public Component, public ContentChecked {
 public:
  // Anchor, control, control, anchor, control, control, anchor, ...: 3n + 1 points for n segments,
  // in the object's local space.
  // Changed directly, they take effect at the next query; SetPoints also raises pathUpdated.
  std::vector<Vec3> points;
  float spacing = 0.1f;  // distance between samples
  // The most samples a path may have; a longer one is an error when it is sampled.
  static constexpr double kMaxSamples = 1e6;

  float length() const;
  Vec3 GetPointAtDistance(float distance, EndOfPathInstruction mode = EndOfPathInstruction::Loop) const;
  // Facing along the path, with the world's up as up.
  Quat GetRotationAtDistance(float distance, EndOfPathInstruction mode = EndOfPathInstruction::Loop) const;
  // The distance along the path of its point nearest to `world`.
  float GetClosestDistanceAlongPath(const Vec3& world) const;

  // Changes whenever the path is sampled again (SetPoints, or a direct change of the points or the
  // spacing seen by a query); a number never handed out twice. With its transform's worldStamp it
  // is all a query's answer depends on besides the distance.
  std::uint64_t revision() const {
    EnsureBuilt();
    return revision_;
  }

  // Raised after SetPoints has changed the path.
  Event pathUpdated;
  void SetPoints(std::vector<Vec3> newPoints);

  void Awake() override { Rebuild(); }
  // A path too long to sample (a control point at 2^31, say) is a content error at its "points".
  void CheckContent() const override;
  void Fields(FieldVisitor& f) override {
    f("points", points);
    f("spacing", spacing);
  }

 private:
  void Rebuild() const;
  // Why the points cannot be sampled at `step`, or empty when they can; `dense` is their fine
  // sampling.
  static std::string TooLong(const std::vector<Vec3>& dense, float step);
  static std::vector<Vec3> Dense(const std::vector<Vec3>& points);
  float Step() const { return spacing > 1e-4f ? spacing : 0.1f; }
  void EnsureBuilt() const;
  float MapDistance(float distance, EndOfPathInstruction mode) const;
  // The sample index below `d` and the fraction towards the next one.
  void Locate(float d, std::size_t& index, float& t) const;

  mutable std::vector<Vec3> vertices_;     // local space
  mutable std::vector<float> cumulative_;  // distance from the start at each vertex
  // What the vertices were sampled from.
  mutable std::vector<Vec3> builtPoints_;
  mutable float builtSpacing_ = 0;
  mutable bool built_ = false;
  mutable std::uint64_t revision_ = 0;
  // Where each vertex is in the world (TransformPoint of it), and the transform's worldStamp it was
  // worked out at: the direction of travel is taken from two of them at every query.
  Vec3 WorldVertex(std::size_t i) const;
  mutable std::vector<Vec3> worldVertices_;
  mutable std::vector<std::uint64_t> worldVertexStamps_;
};

}  // namespace engine
