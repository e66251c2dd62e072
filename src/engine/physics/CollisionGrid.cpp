#include "engine/physics/CollisionGrid.h"

#include <algorithm>
#include <cmath>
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
  Room(snapshots_, n);
  snapshots_.resize(n);
  Room(movedFlags_, n);
  movedFlags_.assign(n, 0);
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
    placementWatched_.push_back(&t);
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
  Room(cellStart_, cells + 1);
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
  Room(cellItems_, total);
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
    if (t->placementWatcher_ == this) t->placementWatcher_ = nullptr;
  placementWatched_.clear();
}

void CollisionGrid::StopWatching() {
  for (Transform* t : watched_)
    if (t->twinWatcher_ == this) {
      t->twinWatcher_ = nullptr;
      t->twinTouched_ = false;
    }
  watched_.clear();
  touched_.clear();
}

void CollisionGrid::Forget(Collider& c) {
  Transform& t = c.transform();
  if (t.placementWatcher_ == this) {
    t.placementWatcher_ = nullptr;
    placementWatched_.erase(std::remove(placementWatched_.begin(), placementWatched_.end(), &t),
                            placementWatched_.end());
  }
  if (t.twinWatcher_ != this) return;
  t.twinWatcher_ = nullptr;
  t.twinTouched_ = false;
  watched_.erase(std::remove(watched_.begin(), watched_.end(), &t), watched_.end());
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
  Room(groupLoose_, groups);
  groupLoose_.assign(groups, 0);
  Room(groupPose_, groups);
  groupPose_.resize(groups);
  for (std::size_t i = 0; i < n; ++i)
    if (groupOf_[i] != kNone && firstTwin_[i] == i) {
      const Transform& t = colliders_[i]->transform();
      groupPose_[groupOf_[i]] = {t.parent(), t.localPosition, t.localRotation, t.localScale};
    }
  Room(loose_, n);
  loose_.assign(n, 0);
  // Filled from each stack's start on; the table is done with and holds the places taken.
  std::vector<std::uint32_t>& ends = twinTable_;
  ends.assign(groupStart_.begin(), groupStart_.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    if (groupOf_[i] != kNone && firstTwin_[i] != i)
      groupItems_[ends[groupOf_[i]]++] = static_cast<std::uint32_t>(i);

  // Every transform of a stack tells the grid when it is written. A transform with colliders in
  // two stacks can tell of one only: both of its colliders are tested on their own.
  StopWatching();
  Room(watched_, n);
  Room(touched_, n);
  for (std::size_t i = 0; i < n; ++i) {
    if (groupOf_[i] == kNone) continue;
    Transform& t = colliders_[i]->transform();
    if (t.twinWatcher_ == this) {
      SetLoose(static_cast<std::uint32_t>(i), true);
      SetLoose(t.twinIndex_, true);
      t.twinIndex_ = kNone;  // a write then tells of nothing
      continue;
    }
    t.twinWatcher_ = this;
    t.twinIndex_ = static_cast<std::uint32_t>(i);
    watched_.push_back(&t);
  }
}

void CollisionGrid::SetLoose(std::uint32_t index, bool loose) {
  if (index == kNone || static_cast<bool>(loose_[index]) == loose) return;
  loose_[index] = loose ? 1 : 0;
  std::uint32_t& count = groupLoose_[groupOf_[index]];
  count = loose ? count + 1 : count - 1;
}

bool CollisionGrid::StandsAsBuilt(std::uint32_t index) const {
  const Transform& t = colliders_[index]->transform();
  const Pose& p = groupPose_[groupOf_[index]];
  return t.parent() == p.parent && SameBits(t.localPosition.get(), p.position) &&
         SameBits(t.localRotation.get(), p.rotation) && SameBits(t.localScale.get(), p.scale);
}

void CollisionGrid::SettleTouched() {
  for (std::uint32_t index : touched_) {
    if (index == kNone) continue;
    colliders_[index]->transform().twinTouched_ = false;
    SetLoose(index, !StandsAsBuilt(index));
  }
  touched_.clear();
}

void CollisionGrid::Visit(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest) {
  const std::uint32_t g = groupOf_[index];
  if (g == kNone) {
    Consider(index, ray, layerMask, nearest);
    return;
  }
  const std::uint32_t begin = groupStart_[g], end = groupStart_[g + 1];
  if (groupLoose_[g] == 0) {
    Consider(index, ray, layerMask, nearest);
    twins_ += end - begin;
    return;
  }
  // The steady twins stand alike: the first of them is tested for all; loose ones on their own.
  bool steadyTested = false;
  const auto visit = [&](std::uint32_t i) {
    if (loose_[i]) {
      Consider(i, ray, layerMask, nearest);
    } else if (!steadyTested) {
      steadyTested = true;
      Consider(i, ray, layerMask, nearest);
    } else {
      ++twins_;
    }
  };
  visit(index);
  for (std::uint32_t k = begin; k < end; ++k) visit(groupItems_[k]);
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

const CollisionGrid::Repeat* CollisionGrid::FindRepeat(const Ray& ray, float maxDistance,
                                                       std::uint32_t layerMask) const {
  for (const Repeat& r : recent_)
    if (r.version == placementVersion_ && r.layerMask == layerMask && SameBits(r.maxDistance, maxDistance) &&
        SameBits(r.ray.origin, ray.origin) && SameBits(r.ray.direction, ray.direction))
      return &r;
  return nullptr;
}

bool CollisionGrid::Raycast(PhysicsHost& host, const Ray& ray, float maxDistance, std::uint32_t layerMask,
                            RaycastHit& hit) {
  ++casts_;
  Nearest nearest;
  nearest.distance = maxDistance;
  if (std::isfinite(maxDistance) && IsFinite(ray.origin) && IsFinite(ray.direction) && Prepare(host)) {
    // A moved twin must be settled before an earlier answer can stand (it bumps the version).
    if (!touched_.empty()) ++placementVersion_;
    if (const Repeat* r = FindRepeat(ray, maxDistance, layerMask)) {
      ++repeats_;
      if (!r->collider) return false;
      hit.collider = r->collider;
      hit.distance = r->distance;
      hit.point = ray.GetPoint(r->distance);
      return true;
    }
    if (++stamp_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      stamp_ = 1;
    }
    SettleTouched();
    for (std::uint32_t i : wide_) {
      stamps_[i] = stamp_;
      Visit(i, ray, layerMask, nearest);
    }
    WalkCells(ray, maxDistance, layerMask, nearest);
    // Testing reads each tested collider's placement, so any later change of one is heard of.
    recent_[nextRecent_] = {
        ray, maxDistance, layerMask, placementVersion_, nearest.collider, nearest.distance};
    nextRecent_ = (nextRecent_ + 1) % kRepeats;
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
