#include "engine/physics/CollisionGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/physics/PhysicsHost.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The exact test of one collider: its layer in the mask, the start outside it, and a hit no
// farther than `within`.
bool Hits(const Collider& c, const Ray& ray, std::uint32_t mask, float within, float& distance) {
  const int layer = c.gameObject().layer;
  if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return false;
  // The sensor starts inside its own collider, so casts skip the collider that holds their start.
  return c.IntersectRayFromOutside(ray, within, distance);
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Bounds& b) {
  return IsFinite(b.min) && IsFinite(b.max);
}

// Wider than this on the ground, a collider is tested by every cast instead of filling cells.
constexpr float kWideSpan = 4 * CollisionGrid::kCellSize;
// A hit's cell is met at most this much past the hit, whatever the rounding of the cell walk.
constexpr float kWalkSlack = 1e-3f;

// Cuts [t0, t1] to where origin + t * direction lies in [0, extent] along one axis.
bool ClipToSlab(float origin, float direction, float extent, float& t0, float& t1) {
  if (direction == 0) return origin >= 0 && origin <= extent;
  float a = -origin / direction, b = (extent - origin) / direction;
  if (a > b) std::swap(a, b);
  t0 = std::max(t0, a);
  t1 = std::min(t1, b);
  return t0 <= t1;
}

// Grows a buffer with room to spare, so a scene whose size wavers stops allocating.
template <class T>
void Room(std::vector<T>& v, std::size_t n) {
  if (v.capacity() < n) v.reserve(n + n / 2);
}

std::int32_t CellOf(float offset, float cell, std::int32_t count) {
  // Clamped as a float first: a far point must not overflow the integer.
  const float i = std::floor(offset / cell);
  return static_cast<std::int32_t>(std::clamp(i, 0.0f, static_cast<float>(count - 1)));
}

}  // namespace

struct CollisionGrid::Nearest {
  Collider* collider = nullptr;
  std::uint32_t index = 0;  // in registration order
  float distance = 0;
};

bool CollisionGrid::Prepare(PhysicsHost& host) {
  // Between phases anything may have moved, and outside a frame code moves and casts in turn.
  if (!host.inPhase()) return false;
  if (dirty_) {
    Build(host);
  } else if (builtPhase_ != host.phaseSerial()) {
    if (StillFits()) {
      builtPhase_ = host.phaseSerial();
      ++kept_;
      ++placementVersion_;
      for (Repeat& r : recent_) r = {};
    } else {
      Build(host);
    }
  }
  return true;
}

bool CollisionGrid::StillFits() const {
  if (placementUnknown_) return false;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    const Collider& c = *colliders_[i];
    const Snapshot& s = snapshots_[i];
    if (c.gameObject().layer != s.layer || !SameBits(c.center, s.center) ||
        !SameBits(c.shapeExtent(), s.extent))
      return false;
  }
  for (std::uint32_t i : moved_) {
    const std::uint32_t first = firstTwin_[i];
    const CellRange& r = ranges_[first];
    if (r.x0 > r.x1) continue;  // wide: tested by every cast wherever it is
    const Bounds b = colliders_[i]->worldBounds();
    const Bounds& cells = bounds_[first];
    // With room left for kMargin of moving within the phase.
    if (!IsFinite(b) || !(b.min.x - kMargin >= cells.min.x && b.min.z - kMargin >= cells.min.z &&
                          b.max.x + kMargin <= cells.max.x && b.max.z + kMargin <= cells.max.z))
      return false;
  }
  return true;
}

void CollisionGrid::Build(PhysicsHost& host) {
  ++builds_;
  // The piles' trees number colliders as the grid did: they go with it.
  for (Pile& p : piles_) {
    p.entries.clear();
    p.moved.clear();
    p.built = p.overflow = p.ordered = p.hasLast = false;
  }
  for (Repeat& r : recent_) r = {};  // the casts of the phase before hold no answer for this one
  dirty_ = false;
  builtPhase_ = host.phaseSerial();
  const std::size_t n = host.colliders().size();
  for (auto* v : {&stamps_, &wide_}) Room(*v, n);
  Room(colliders_, n);
  Room(bounds_, n);
  Room(ranges_, n);
  colliders_ = host.colliders();
  ++placementVersion_;
  StopWatchingPlacements();
  Room(placementWatched_, n);
  placementWatched_.assign(n, nullptr);
  Room(snapshots_, n);
  snapshots_.resize(n);
  Room(movedFlags_, n);
  movedFlags_.assign(n, 0);
  Room(pileMask_, n);
  pileMask_.assign(n, 0);
  Room(pileMovedMask_, n);
  pileMovedMask_.assign(n, 0);
  Room(moved_, n);
  moved_.clear();
  placementUnknown_ = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Collider& c = *colliders_[i];
    snapshots_[i] = {c.gameObject().layer, c.center, c.shapeExtent()};
    Transform& t = c.transform();
    if (t.placementWatcher_ == this) {
      t.placementIndex_ = kNone;  // a change of it is checked by a rebuild
      continue;
    }
    t.placementWatcher_ = this;
    t.placementIndex_ = static_cast<std::uint32_t>(i);
    placementWatched_[i] = &t;
  }
  bounds_.resize(n);
  ranges_.resize(n);
  wide_.clear();
  stamps_.assign(n, 0);
  stamp_ = 0;

  const auto isWide = [](const Bounds& b) {
    return !IsFinite(b) || b.max.x - b.min.x > kWideSpan || b.max.z - b.min.z > kWideSpan;
  };
  FindTwins();
  constexpr float inf = std::numeric_limits<float>::infinity();
  float minX = inf, minZ = inf, maxX = -inf, maxZ = -inf;
  bool anyInCells = false;
  for (std::size_t i = 0; i < n; ++i) {
    ranges_[i] = {0, 0, -1, -1};  // in no cell
    // A later twin is met through the first of its stack.
    if (firstTwin_[i] != i) continue;
    const Bounds b = colliders_[i]->worldBounds();
    const Vec3 grow{kCellGrowth, kCellGrowth, kCellGrowth};
    bounds_[i] = {b.min - grow, b.max + grow};
    if (isWide(bounds_[i])) {
      wide_.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    minX = std::min(minX, bounds_[i].min.x);
    minZ = std::min(minZ, bounds_[i].min.z);
    maxX = std::max(maxX, bounds_[i].max.x);
    maxZ = std::max(maxZ, bounds_[i].max.z);
    anyInCells = true;
  }
  columns_ = rows_ = 0;
  if (!anyInCells) {
    cellStart_.assign(1, 0);
    cellItems_.clear();
    return;
  }

  // Cells of kCellSize unless the colliders are spread so thinly that the cells would outnumber
  // them by far; then fewer, larger cells.
  const float width = maxX - minX, depth = maxZ - minZ;
  const double limit = std::max<double>(1024, 4.0 * static_cast<double>(n));
  cell_ = kCellSize;
  const auto cellsFor = [&](float cell) {
    return (std::floor(width / cell) + 1.0) * (std::floor(depth / cell) + 1.0);
  };
  if (cellsFor(cell_) > limit) cell_ = std::max(cell_, static_cast<float>(std::sqrt(width * depth / limit)));
  while (cellsFor(cell_) > limit) cell_ *= 1.25f;
  minX_ = minX;
  minZ_ = minZ;
  columns_ = static_cast<std::int32_t>(std::floor(width / cell_)) + 1;
  rows_ = static_cast<std::int32_t>(std::floor(depth / cell_)) + 1;

  // Counted, summed into where each cell ends, then filled backwards so that each cell lists its
  // colliders in registration order and its start is left in cellStart_.
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  // Room for as many cells as a grid of these colliders may ever have, and a few cells a collider:
  // a crowd that spreads or bunches as it marches needs no more.
  Room(cellStart_, static_cast<std::size_t>(limit) + 2);
  cellStart_.assign(cells + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Bounds& b = bounds_[i];
    if (firstTwin_[i] != i || isWide(b)) continue;
    const CellRange r{CellOf(b.min.x - minX_, cell_, columns_), CellOf(b.min.z - minZ_, cell_, rows_),
                      CellOf(b.max.x - minX_, cell_, columns_), CellOf(b.max.z - minZ_, cell_, rows_)};
    ranges_[i] = r;
    for (std::int32_t z = r.z0; z <= r.z1; ++z)
      for (std::int32_t x = r.x0; x <= r.x1; ++x) ++cellStart_[static_cast<std::size_t>(z * columns_ + x)];
  }
  std::uint32_t total = 0;
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c] = total += cellStart_[c];
  cellStart_[cells] = total;
  Room(cellItems_, std::max<std::size_t>(total, 4 * n));
  cellItems_.resize(total);
  for (std::size_t i = n; i-- > 0;) {
    const CellRange& r = ranges_[i];
    for (std::int32_t z = r.z0; z <= r.z1; ++z)
      for (std::int32_t x = r.x0; x <= r.x1; ++x)
        cellItems_[--cellStart_[static_cast<std::size_t>(z * columns_ + x)]] = static_cast<std::uint32_t>(i);
  }
}

CollisionGrid::~CollisionGrid() {
  StopWatching();
  StopWatchingPlacements();
}

void CollisionGrid::StopWatchingPlacements() {
  for (Transform* t : placementWatched_)
    if (t && t->placementWatcher_ == this) t->placementWatcher_ = nullptr;
  placementWatched_.clear();
}

void CollisionGrid::StopWatching() {
  for (Transform* t : watched_)
    if (t && t->twinWatcher_ == this) {
      t->twinWatcher_ = nullptr;
      t->twinTouched_ = false;
    }
  watched_.clear();
  touched_.clear();
}

namespace {
// A watched transform is kept at the index of its collider; one with several colliders, whose
// index reads none, at that of its first, found by a search. A crowd's eggs leave one by one.
void Unwatch(std::vector<Transform*>& watched, std::uint32_t index, Transform& t) {
  if (index < watched.size() && watched[index] == &t)
    watched[index] = nullptr;
  else
    std::replace(watched.begin(), watched.end(), &t, static_cast<Transform*>(nullptr));
}
}  // namespace

void CollisionGrid::Forget(Collider& c) {
  Transform& t = c.transform();
  if (t.placementWatcher_ == this) {
    t.placementWatcher_ = nullptr;
    Unwatch(placementWatched_, t.placementIndex_, t);
  }
  if (t.twinWatcher_ != this) return;
  t.twinWatcher_ = nullptr;
  t.twinTouched_ = false;
  Unwatch(watched_, t.twinIndex_, t);
}

void CollisionGrid::FindTwins() {
  const std::size_t n = colliders_.size();
  for (auto* v : {&firstTwin_, &groupOf_}) Room(*v, n);
  firstTwin_.resize(n);
  groupOf_.assign(n, kNone);
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  Room(twinTable_, size);
  twinTable_.assign(size, kNone);
  std::uint32_t groups = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Collider& c = *colliders_[i];
    std::size_t slot = static_cast<std::size_t>(c.TwinHash()) & (size - 1);
    for (;; slot = (slot + 1) & (size - 1)) {
      const std::uint32_t first = twinTable_[slot];
      if (first == kNone) {
        twinTable_[slot] = firstTwin_[i] = static_cast<std::uint32_t>(i);
        break;
      }
      if (c.TwinOf(*colliders_[first])) {
        firstTwin_[i] = first;
        if (groupOf_[first] == kNone) groupOf_[first] = groups++;
        groupOf_[i] = groupOf_[first];
        break;
      }
    }
  }
  // Each stack's later twins in registration order.
  Room(groupStart_, groups + 1);
  groupStart_.assign(groups + 1, 0);
  for (std::size_t i = 0; i < n; ++i)
    if (groupOf_[i] != kNone && firstTwin_[i] != i) ++groupStart_[groupOf_[i] + 1];
  for (std::uint32_t g = 0; g < groups; ++g) groupStart_[g + 1] += groupStart_[g];
  Room(groupItems_, groupStart_[groups]);
  groupItems_.resize(groupStart_[groups]);
  // Filled from each stack's start on; the table is done with and holds the places taken.
  std::vector<std::uint32_t>& ends = twinTable_;
  ends.assign(groupStart_.begin(), groupStart_.end() - 1);
  Room(placeOf_, n);
  placeOf_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    if (groupOf_[i] != kNone && firstTwin_[i] != i) {
      const std::uint32_t g = groupOf_[i];
      placeOf_[i] = ends[g] - groupStart_[g] + 1;
      groupItems_[ends[g]++] = static_cast<std::uint32_t>(i);
    }
  // Each stack stands in one pose, as built.
  Room(groupFirst_, groups);
  groupFirst_.resize(groups);
  Room(groupPoses_, groups);
  groupPoses_.assign(groups, kNone);
  Room(poses_, groups);
  poses_.clear();
  freePoses_ = kNone;
  Room(poseOf_, n);
  poseOf_.assign(n, kNone);
  for (std::size_t i = 0; i < n; ++i)
    if (groupOf_[i] != kNone && firstTwin_[i] == i) {
      const std::uint32_t g = groupOf_[i];
      groupFirst_[g] = static_cast<std::uint32_t>(i);
      const std::uint32_t pose = NewPose(g, PoseOf(colliders_[i]->transform()), false);
      StackPose& p = poses_[pose];
      p.count = groupStart_[g + 1] - groupStart_[g] + 1;
      p.first = 0;
      poseOf_[i] = pose;
      for (std::uint32_t k = groupStart_[g]; k < groupStart_[g + 1]; ++k) poseOf_[groupItems_[k]] = pose;
    }

  // Every transform of a stack tells the grid when it is written. A transform with colliders in
  // two stacks can tell of one only: both of its colliders are tested on their own.
  StopWatching();
  Room(watched_, n);
  watched_.assign(n, nullptr);
  Room(touched_, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (groupOf_[i] == kNone) continue;
    Transform& t = colliders_[i]->transform();
    if (t.twinWatcher_ == this) {
      for (std::uint32_t k : {static_cast<std::uint32_t>(i), t.twinIndex_})
        if (k != kNone) {
          LeavePose(k);
          JoinPose(k, NewPose(groupOf_[k], PoseOf(t), true));
        }
      t.twinIndex_ = kNone;  // a write then tells of nothing
      continue;
    }
    t.twinWatcher_ = this;
    t.twinIndex_ = static_cast<std::uint32_t>(i);
    watched_[i] = &t;
  }
}

CollisionGrid::Pose CollisionGrid::PoseOf(const Transform& t) {
  return {t.parent(), t.localPosition, t.localRotation, t.localScale};
}

bool CollisionGrid::SamePose(const Pose& a, const Pose& b) {
  return a.parent == b.parent && SameBits(a.position, b.position) && SameBits(a.rotation, b.rotation) &&
         SameBits(a.scale, b.scale);
}

std::uint32_t CollisionGrid::NewPose(std::uint32_t group, const Pose& pose, bool alone) {
  std::uint32_t id = freePoses_;
  if (id != kNone) {
    freePoses_ = poses_[id].next;
  } else {
    id = static_cast<std::uint32_t>(poses_.size());
    Room(poses_, poses_.size() + 1);
    poses_.emplace_back();
  }
  StackPose& p = poses_[id];
  p = {};
  p.pose = pose;
  p.alone = alone;
  p.first = kNone;  // lowered by the first to join
  p.next = groupPoses_[group];
  groupPoses_[group] = id;
  return id;
}

void CollisionGrid::JoinPose(std::uint32_t index, std::uint32_t pose) {
  StackPose& p = poses_[pose];
  poseOf_[index] = pose;
  ++p.count;
  // No collider of the pose stands below `first`: one that joins there is the first.
  const std::uint32_t place = placeOf_[index];
  if (place <= p.first) {
    p.first = place;
    p.firstKnown = true;
  }
}

void CollisionGrid::LeavePose(std::uint32_t index) {
  const std::uint32_t pose = poseOf_[index];
  StackPose& p = poses_[pose];
  poseOf_[index] = kNone;
  if (--p.count > 0) {
    // The first is found again, by looking further up the stack, when a cast needs it.
    if (p.firstKnown && p.first == placeOf_[index]) {
      ++p.first;
      p.firstKnown = false;
    }
    return;
  }
  std::uint32_t* link = &groupPoses_[groupOf_[index]];
  while (*link != pose) link = &poses_[*link].next;
  *link = p.next;
  p.next = freePoses_;
  freePoses_ = pose;
}

std::uint32_t CollisionGrid::FirstOf(std::uint32_t group, std::uint32_t pose) {
  StackPose& p = poses_[pose];
  if (!p.firstKnown) {
    // Some collider of the pose stands at `first` or above it.
    while (poseOf_[Member(group, p.first)] != pose) ++p.first;
    p.firstKnown = true;
  }
  return Member(group, p.first);
}

void CollisionGrid::SettleTouched() {
  for (std::uint32_t index : touched_) {
    if (index == kNone) continue;
    Transform& t = colliders_[index]->transform();
    t.twinTouched_ = false;
    const std::uint32_t now = poseOf_[index];
    if (poses_[now].alone) continue;
    const Pose pose = PoseOf(t);
    if (SamePose(poses_[now].pose, pose)) continue;  // written and back
    LeavePose(index);
    const std::uint32_t g = groupOf_[index];
    std::uint32_t found = groupPoses_[g];
    while (found != kNone && (poses_[found].alone || !SamePose(poses_[found].pose, pose)))
      found = poses_[found].next;
    JoinPose(index, found != kNone ? found : NewPose(g, pose, false));
  }
  touched_.clear();
}

void CollisionGrid::Visit(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest) {
  const std::uint32_t g = groupOf_[index];
  if (g == kNone) {
    Consider(index, ray, layerMask, nearest);
    return;
  }
  // Twins standing alike give the same answer: the first registered of each pose is tested for
  // all of them.
  for (std::uint32_t pose = groupPoses_[g]; pose != kNone; pose = poses_[pose].next) {
    Consider(FirstOf(g, pose), ray, layerMask, nearest);
    twins_ += poses_[pose].count - 1;
  }
}

void CollisionGrid::Consider(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest) {
  ++tested_;
  float d;
  if (!Hits(*colliders_[index], ray, layerMask, nearest.distance, d)) return;
  // Visited out of order, so equally near hits go to the one registered first.
  if (!nearest.collider || d < nearest.distance || (d == nearest.distance && index < nearest.index))
    nearest = {colliders_[index], index, d};
}

void CollisionGrid::WalkCells(const Ray& ray, float maxDistance, std::uint32_t layerMask, Nearest& nearest) {
  if (columns_ == 0) return;
  const float ox = ray.origin.x - minX_, oz = ray.origin.z - minZ_;
  const float dx = ray.direction.x, dz = ray.direction.z;
  float t0 = 0, t1 = maxDistance;
  if (!ClipToSlab(ox, dx, static_cast<float>(columns_) * cell_, t0, t1) ||
      !ClipToSlab(oz, dz, static_cast<float>(rows_) * cell_, t0, t1))
    return;
  std::int32_t cx = CellOf(ox + dx * t0, cell_, columns_), cz = CellOf(oz + dz * t0, cell_, rows_);
  constexpr float inf = std::numeric_limits<float>::infinity();
  const std::int32_t stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  // The distances along the ray at which it crosses into the next column and the next row.
  float nextX = dx == 0 ? inf : (static_cast<float>(cx + (dx > 0 ? 1 : 0)) * cell_ - ox) / dx;
  float nextZ = dz == 0 ? inf : (static_cast<float>(cz + (dz > 0 ? 1 : 0)) * cell_ - oz) / dz;
  const float deltaX = dx == 0 ? inf : cell_ / std::fabs(dx), deltaZ = dz == 0 ? inf : cell_ / std::fabs(dz);
  float enter = t0;
  for (;;) {
    // A hit lies in a cell the ray has entered by then, so a cell entered past the nearest hit
    // holds nothing nearer.
    if (nearest.collider && enter > nearest.distance + kWalkSlack) return;
    const std::size_t cell = static_cast<std::size_t>(cz * columns_ + cx);
    if (cellStart_[cell + 1] - cellStart_[cell] < kPileSize || !WalkPile(cell, ray, layerMask, nearest))
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const std::uint32_t i = cellItems_[k];
        if (stamps_[i] == stamp_) continue;  // met in an earlier cell of this cast
        stamps_[i] = stamp_;
        Visit(i, ray, layerMask, nearest);
      }
    if (nextX <= nextZ) {
      if (nextX > t1) return;
      enter = nextX;
      cx += stepX;
      nextX += deltaX;
      if (cx < 0 || cx >= columns_) return;
    } else {
      if (nextZ > t1) return;
      enter = nextZ;
      cz += stepZ;
      nextZ += deltaZ;
      if (cz < 0 || cz >= rows_) return;
    }
  }
}

namespace {

float MaxAbs(const Vec3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Whether nothing within `outer` of `center` can be hit by the ray at `within` or nearer. Exact
// spheres (`inner`: every point that near the centre lies in all of them; `spread`: how far their
// centres lie from it) are also ruled out when they all hold the start, or all lie behind it: a
// sphere the start lies outside of is hit only heading towards its centre. The slack is far wider
// than any rounding (some ten units in the last place of the coordinates and the distances), so
// that whatever is ruled out is missed by the exact test too.
bool RuledOut(const Vec3& center, float outer, float inner, float spread, bool exact, const Ray& ray,
              float within) {
  const Vec3 v = center - ray.origin;
  const float along = Vec3::Dot(v, ray.direction);
  const float slack = 1e-6f * (1 + MaxAbs(ray.origin) + MaxAbs(center) + outer + within);
  // A hit that near lies on that much of the segment.
  const float s = std::clamp(along, 0.0f, within);
  if (Vec3::Distance(center, ray.origin + ray.direction * s) > outer + slack) return true;
  if (!exact) return false;
  if (v.Magnitude() + slack < inner) return true;
  return along + spread < -slack;
}

}  // namespace

CollisionGrid::PileEntry CollisionGrid::EntryOf(std::uint32_t index) const {
  const Collider& c = *colliders_[index];
  const Bounds b = c.worldBounds();
  PileEntry e;
  e.item = index;
  if (typeid(c) == typeid(SphereCollider)) {  // final: cheaper than a cast, for every entry
    // Its bounds are its centre give or take its radius.
    e.center = c.worldCenter();
    e.outer = e.inner = std::max({b.max.x - e.center.x, e.center.x - b.min.x, b.max.y - e.center.y,
                                  e.center.y - b.min.y, b.max.z - e.center.z, e.center.z - b.min.z});
    e.exact = true;
  } else {
    e.center = (b.min + b.max) * 0.5f;
    e.outer = (b.max - b.min).Magnitude() * 0.5f;
  }
  return e;
}

void CollisionGrid::OrderPile(Pile& pile, const Vec3& origin, float within) {
  pile.origin = origin;
  pile.within = within;
  pile.ordered = true;
  Room(pile.order, pile.entries.size());
  pile.order.clear();
  for (std::uint32_t k = 0; k < pile.entries.size(); ++k) {
    const PileEntry& e = pile.entries[k];
    const float off = Vec3::Distance(e.center, origin);
    const float slack = 1e-6f * (1 + MaxAbs(origin) + MaxAbs(e.center) + e.outer);
    if (e.exact && off + slack < e.inner) continue;  // holds the start: never hit from there
    // A segment from the start whose line passes farther from the centre than this (a hundred
    // times the slack of RuledOut, which it spares) cannot hit it; nor can one heading away.
    const float reachable = e.outer + 1e-4f * (1 + MaxAbs(origin) + MaxAbs(e.center) + e.outer + within);
    const Vec3 offset = e.center - origin;
    pile.order.push_back(
        {off - e.outer - slack, k, offset, Vec3::Dot(offset, offset) - reachable * reachable});
  }
  std::sort(pile.order.begin(), pile.order.end(), [](const Pile::Near& a, const Pile::Near& b) {
    return a.reach < b.reach || (a.reach == b.reach && a.entry < b.entry);
  });
}

void CollisionGrid::DropPile(Pile& pile) {
  const auto bit = static_cast<std::uint8_t>(~(1u << (&pile - piles_)));
  for (const PileEntry& e : pile.entries) pileMask_[e.item] &= bit;
  for (const std::uint32_t item : pile.moved) pileMovedMask_[item] &= bit;
  pile.entries.clear();
  pile.moved.clear();
  pile.built = pile.overflow = pile.ordered = pile.hasLast = false;
}

void CollisionGrid::PileMoved(std::uint32_t item) {
  for (std::uint8_t mask = pileMask_[item]; mask != 0; mask &= static_cast<std::uint8_t>(mask - 1)) {
    const int k = std::countr_zero(mask);
    Pile& pile = piles_[k];
    // Once each: a unit's position, then its turn; a stack's units one after another.
    if (pileMovedMask_[item] & (1u << k)) continue;
    if (pile.moved.size() < pile.moved.capacity()) {
      pile.moved.push_back(item);
      pileMovedMask_[item] |= static_cast<std::uint8_t>(1u << k);
    } else {
      pile.overflow = true;
    }
  }
}

void CollisionGrid::BuildPile(Pile& pile) {
  DropPile(pile);
  pile.built = true;
  pile.moves = moveCount_;
  std::vector<PileEntry>& entries = pile.entries;
  const std::uint32_t from = cellStart_[pile.cell], to = cellStart_[pile.cell + 1];
  Room(entries, to - from);
  entries.clear();
  for (std::uint32_t k = from; k < to; ++k) {
    const std::uint32_t item = cellItems_[k];
    const std::uint32_t g = groupOf_[item];
    if (g == kNone) {
      entries.push_back(EntryOf(item));
      continue;
    }
    // A stack is tested at the first of each pose, and the eggs of a pile that were twins when
    // the grid was built are each turned their own way now: an entry for each pose.
    for (std::uint32_t pose = groupPoses_[g]; pose != kNone; pose = poses_[pose].next) {
      PileEntry e = EntryOf(FirstOf(g, pose));
      e.item = item;
      e.pose = pose;
      Room(entries, entries.size() + 1);
      entries.push_back(e);
    }
  }
  const auto bit = static_cast<std::uint8_t>(1u << (&pile - piles_));
  for (const PileEntry& e : entries) pileMask_[e.item] |= bit;
  // Room for the moves of an eighth of its colliders, one by one, before it is built anew.
  Room(pile.moved, entries.size() / 8 + 8);
  // Halved along the longest side of its entries' centres until a few are left.
  constexpr std::uint32_t kLeaf = 4;
  std::vector<PileNode>& nodes = pile.nodes;
  Room(nodes, 2 * entries.size() + 1);
  nodes.clear();
  nodes.push_back({});
  nodes[0].end = static_cast<std::uint32_t>(entries.size());
  Room(pileStack_, 2 * entries.size() + 1);
  pileStack_.assign(1, 0);
  while (!pileStack_.empty()) {
    const std::uint32_t n = pileStack_.back();
    pileStack_.pop_back();
    PileNode& node = nodes[n];
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (std::uint32_t k = node.begin; k < node.end; ++k) {
      const Vec3& c = entries[k].center;
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
      hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    node.center = (lo + hi) * 0.5f;
    node.outer = node.spread = 0;
    node.inner = inf;
    node.exact = true;
    for (std::uint32_t k = node.begin; k < node.end; ++k) {
      const PileEntry& e = entries[k];
      const float off = Vec3::Distance(e.center, node.center);
      node.spread = std::max(node.spread, off);
      node.outer = std::max(node.outer, off + e.outer);
      node.inner = std::min(node.inner, e.inner - off);
      node.exact = node.exact && e.exact;
    }
    if (node.end - node.begin <= kLeaf) continue;
    const Vec3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const std::uint32_t begin = node.begin, mid = (node.begin + node.end) / 2, end = node.end;
    std::nth_element(entries.begin() + begin, entries.begin() + mid, entries.begin() + end,
                     [axis](const PileEntry& a, const PileEntry& b) {
                       return axis == 0   ? a.center.x < b.center.x
                              : axis == 1 ? a.center.y < b.center.y
                                          : a.center.z < b.center.z;
                     });
    const auto left = static_cast<std::uint32_t>(nodes.size());
    node.left = left;
    node.right = left + 1;
    nodes.push_back({});
    nodes.back().begin = begin;
    nodes.back().end = mid;
    nodes.push_back({});
    nodes.back().begin = mid;
    nodes.back().end = end;
    pileStack_.push_back(left);
    pileStack_.push_back(left + 1);
  }
}

void CollisionGrid::VisitEntry(const PileEntry& e, const Ray& ray, std::uint32_t layerMask,
                               Nearest& nearest) {
  if (e.pose == kNone) {
    stamps_[e.item] = stamp_;
    Visit(e.item, ray, layerMask, nearest);
    return;
  }
  // One pose of a stack: the stack is left unstamped, as its other poses may still be tested.
  Consider(FirstOf(groupOf_[e.item], e.pose), ray, layerMask, nearest);
  twins_ += poses_[e.pose].count - 1;
}

bool CollisionGrid::WalkPile(std::size_t cell, const Ray& ray, std::uint32_t layerMask, Nearest& nearest) {
  Pile* pile = nullptr;
  Pile* oldest = &piles_[0];
  for (Pile& p : piles_) {
    if (p.cell == cell && p.grid == builds_ && p.version == pileVersion_) {
      pile = &p;
      break;
    }
    if (p.used < oldest->used) oldest = &p;
  }
  ++pileUses_;
  if (!pile || (!pile->built && moveCount_ - pile->moves > kMoveLog)) {
    // The first cast into the cell for a while tests its colliders one by one; a tree pays once
    // casts come again before much has moved (the eggs of a pile cast one after the other).
    Pile& p = pile ? *pile : *oldest;
    DropPile(p);
    p.cell = cell;
    p.grid = builds_;
    p.version = pileVersion_;
    p.moves = moveCount_;
    p.used = pileUses_;
    return false;
  }
  pile->used = pileUses_;
  // A tree most of whose colliders moved (a pile whose eggs all turned) is built anew.
  if (!pile->built || pile->overflow) BuildPile(*pile);
  // What moved since the tree was built is tested where it stands now.
  for (const std::uint32_t item : pile->moved) {
    if (stamps_[item] == stamp_) continue;
    stamps_[item] = stamp_;
    Visit(item, ray, layerMask, nearest);
  }
  const std::vector<PileEntry>& entries = pile->entries;
  if (!(pile->ordered && SameBits(pile->origin, ray.origin)) && pile->hasLast &&
      SameBits(pile->lastOrigin, ray.origin))
    OrderPile(*pile, ray.origin, nearest.distance);
  if (pile->ordered && SameBits(pile->origin, ray.origin)) {
    // The eggs of a pile cast every way: most entries lie off a cast's line.
    const bool aimed = nearest.distance <= pile->within;
    for (const Pile::Near& n : pile->order) {
      if (n.reach > nearest.distance) break;
      if (aimed && n.aside > 0) {
        const float along = Vec3::Dot(ray.direction, n.offset);
        if (along <= 0 || along * along < n.aside) continue;
      }
      const PileEntry& e = entries[n.entry];
      if (stamps_[e.item] != stamp_ &&
          !RuledOut(e.center, e.outer, e.inner, 0, e.exact, ray, nearest.distance))
        VisitEntry(e, ray, layerMask, nearest);
    }
    return true;
  }
  pile->lastOrigin = ray.origin;
  pile->hasLast = true;
  const std::vector<PileNode>& nodes = pile->nodes;
  pileStack_.assign(1, 0);
  while (!pileStack_.empty()) {
    const PileNode& node = nodes[pileStack_.back()];
    pileStack_.pop_back();
    if (RuledOut(node.center, node.outer, node.inner, node.spread, node.exact, ray, nearest.distance))
      continue;
    if (node.left == kNone) {
      for (std::uint32_t k = node.begin; k < node.end; ++k) {
        const PileEntry& e = entries[k];
        if (stamps_[e.item] != stamp_ &&
            !RuledOut(e.center, e.outer, e.inner, 0, e.exact, ray, nearest.distance))
          VisitEntry(e, ray, layerMask, nearest);
      }
      continue;
    }
    // The nearer half first, so that its hits rule out more of the other.
    const auto reach = [&](const PileNode& n) { return Vec3::Distance(n.center, ray.origin) - n.outer; };
    const bool leftFirst = reach(nodes[node.left]) <= reach(nodes[node.right]);
    pileStack_.push_back(leftFirst ? node.right : node.left);
    pileStack_.push_back(leftFirst ? node.left : node.right);
  }
  return true;
}

const CollisionGrid::Repeat* CollisionGrid::FindRepeat(const Ray& ray, float maxDistance,
                                                       std::uint32_t layerMask) const {
  for (const Repeat& r : recent_) {
    if (r.version != placementVersion_ || r.layerMask != layerMask || !SameBits(r.maxDistance, maxDistance) ||
        !SameBits(r.ray.origin, ray.origin) || !SameBits(r.ray.direction, ray.direction))
      continue;
    const std::uint64_t since = moveCount_ - r.moves;
    if (since > kMoveLog || since > std::max<std::uint64_t>(r.tested, 4)) return nullptr;
    for (std::uint64_t m = r.moves; m < moveCount_; ++m) {
      const std::uint32_t index = moveLog_[m % kMoveLog];
      if (colliders_[index] == r.collider) return nullptr;
      float d;
      if (Hits(*colliders_[index], ray, layerMask, r.collider ? r.distance : maxDistance, d) &&
          (!r.collider || d < r.distance || index < r.index))
        return nullptr;
    }
    return &r;
  }
  return nullptr;
}

bool CollisionGrid::Raycast(PhysicsHost& host, const Ray& ray, float maxDistance, std::uint32_t layerMask,
                            RaycastHit& hit) {
  ++casts_;
  Nearest nearest;
  nearest.distance = maxDistance;
  if (std::isfinite(maxDistance) && IsFinite(ray.origin) && IsFinite(ray.direction) && Prepare(host)) {
    SettleTouched();
    if (const Repeat* r = FindRepeat(ray, maxDistance, layerMask)) {
      ++repeats_;
      if (!r->collider) return false;
      hit.collider = r->collider;
      hit.distance = r->distance;
      hit.point = ray.GetPoint(r->distance);
      return true;
    }
    const std::uint64_t testedBefore = tested_;
    if (++stamp_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      stamp_ = 1;
    }
    for (std::uint32_t i : wide_) {
      stamps_[i] = stamp_;
      Visit(i, ray, layerMask, nearest);
    }
    WalkCells(ray, maxDistance, layerMask, nearest);
    // Testing reads each tested collider's placement, so any later change of one is heard of.
    recent_[nextRecent_] = {
        ray,
        maxDistance,
        layerMask,
        placementVersion_,
        moveCount_,
        nearest.collider,
        nearest.index,
        nearest.distance,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(tested_ - testedBefore, 0xffffffffu))};
    nextRecent_ = (nextRecent_ + 1) % kRepeats;
    sealed_ = moveCount_;
  } else {
    // In registration order: the first of equally near hits stays.
    const std::vector<Collider*>& all = host.colliders();
    for (std::size_t i = 0; i < all.size(); ++i) {
      ++tested_;
      float d;
      if (Hits(*all[i], ray, layerMask, nearest.distance, d) && (!nearest.collider || d < nearest.distance))
        nearest = {all[i], static_cast<std::uint32_t>(i), d};
    }
  }
  if (!nearest.collider) return false;
  hit.collider = nearest.collider;
  hit.distance = nearest.distance;
  hit.point = ray.GetPoint(nearest.distance);
  return true;
}

}  // namespace engine
