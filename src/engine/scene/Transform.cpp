/*
 * Maintains the parent and child links and works out world placement on demand. A local write or a
 * change of parent goes through LocalChanged, which marks the subtree stale and tells the
 * watchers; the next query that needs the cache rebuilds it through Cached, ancestors first. Each
 * rebuild takes a new stamp, by which TransformPoint knows whether its remembered point still
 * holds.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Unique across every transform of the thread, so that a parent replaced by another one at the
// same address is never taken for the old one.
thread_local std::uint64_t g_lastStamp = 0;
thread_local std::uint64_t g_lastLocalSerial = 0;

}  // namespace

void Transform::LocalChanged() {
  localSerial_ = ++g_lastLocalSerial;
  MarkStale();
  // MarkStale returns early on a transform already stale, so the watcher is told here as well; a
  // write to a fresh one notifies it twice.
  if (placementWatcher_) placementWatcher_->PlacementChanged(placementIndex_);
  if (twinWatcher_ && !twinTouched_) {
    twinTouched_ = true;
    twinWatcher_->TwinMoved(twinIndex_);
  }
}

void Transform::MarkStale() {
  if (stale_) return;  // and so is everything below
  stale_ = true;
  if (placementWatcher_) placementWatcher_->PlacementChanged(placementIndex_);
  for (Transform* child : children_) child->MarkStale();
}

const Transform::WorldCache& Transform::Cached() const {
  if (!stale_) return cache_;
  WorldCache& c = cache_;
  if (parent_) {
    // Freshening the parent first keeps the rule MarkStale relies on: nothing fresh stands below
    // something stale.
    const WorldCache& p = parent_->Cached();
    c.rotation = p.rotation * localRotation;
    c.scale = Vec3::Scale(p.scale, localScale);
    c.position = parent_->Compose(localPosition.get());
  } else {
    c.rotation = localRotation;
    c.scale = localScale;
    c.position = localPosition;
  }
  stamp_ = ++g_lastStamp;
  stale_ = false;
  return c;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  parent_ = nullptr;
  LocalChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Refuse cycles: an object cannot become a child of its own descendant.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;
  // Read before detaching, while the old parent still counts towards them.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  LocalChanged();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 gives a local 3; on an axis where the parent's
    // is 0, the world value is kept as it is.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Last, because activation callbacks may run here and should see the finished link and
  // placement.
  owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// Takes the first live child of each name and never backtracks: with two children called "Panel",
// only the first is searched for "Label". An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->alive() && c->owner_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Vec3 Transform::position() const {
  return parent_ ? Cached().position : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  return parent_ ? Cached().rotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left.
  localRotation = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Cached().scale : localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const WorldCache& c = Cached();
  // stamp_ is at least 1 once Cached has run, so the initial pointStamp of 0 cannot match.
  if (c.pointStamp == stamp_ && SameBits(c.pointIn, local)) return c.pointOut;
  cache_.pointIn = local;
  cache_.pointOut = Compose(local);
  cache_.pointStamp = stamp_;
  return cache_.pointOut;
}

// One level at a time: a non-uniform scale above a rotation is no single scale vector.
Vec3 Transform::Compose(const Vec3& local) const {
  Vec3 p = localPosition.get() + localRotation.get() * Vec3::Scale(localScale, local);
  return parent_ ? parent_->Compose(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  // Undoes Compose in reverse, from the root down: with no parent or rotation, position 10 and
  // scale 2, world 14 becomes 4, then 2. An axis of scale 0 yields 0.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 d = localRotation->Inverse() * (p - localPosition.get());
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, localScale->x), div(d.y, localScale->y), div(d.z, localScale->z)};
}

}  // namespace engine
