#pragma once
// The broad phase of the bounded casts (see Physics.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

namespace engine {

class PhysicsHost;

// The broad phase of bounded casts, owned by the world: a uniform grid over the ground (x, z)
// plane. Each collider is entered in every cell its world bounds, grown by kCellGrowth, overlap;
// colliders too large for a few cells are kept apart and tested by every cast. Buffers are kept
// between rebuilds, so a scene of steady size allocates nothing.
//
// Colliders that are twins when the grid is built (units stacked on one spot: same parent, same
// local values, same shape, same layer) are entered once, and a cast tests one of a stack for all
// of them: the others would give the same hit, which the first registered wins anyway. Their
// transforms tell the grid when they are written, and a stack keeps its twins in poses: those that
// stand alike (the same parent and local values, bit for bit) share one, and a cast tests the
// first registered of each pose. A stack marching in step, each unit written in turn, is so tested
// once or twice a cast however many units it holds. A change of a collider's own fields or of its
// object's layer is seen from the next phase on.
//
// A new phase keeps the grid as it was built while no collider has joined or left, none has
// changed its own fields or layer, and each one that moved still lies inside the cells it was
// entered in with kMargin to spare; else it is built anew. Colliders' transforms tell the grid of
// every change of their world placement, so only the moved ones are looked at.
class CollisionGrid final : public PlacementWatcher {
 public:
  static constexpr float kCellSize = 2;
  // How far a collider may move within a phase and still be found; a marching unit moves about
  // 0.03 a frame.
  static constexpr float kMargin = 0.25f;
  // How far the cells reach round a collider: kMargin for the phase, and as much again that it may
  // move over several phases before the grid must be built anew (a marching unit: every ten or so
  // frames).
  static constexpr float kCellGrowth = 2 * kMargin;

  CollisionGrid() = default;
  CollisionGrid(const CollisionGrid&) = delete;
  CollisionGrid& operator=(const CollisionGrid&) = delete;
  ~CollisionGrid();

  // The grid is rebuilt before the next bounded cast: after a collider joins or leaves, or when
  // colliders have been moved by hand.
  void Invalidate() {
    dirty_ = true;
    ++placementVersion_;
    ++pileVersion_;
  }
  // A collider leaves: the grid lets go of its transform before the transform can be freed.
  void Forget(Collider& c);

  // The nearest hit along `ray` (its direction of unit length) up to `maxDistance`, or none.
  bool Raycast(PhysicsHost& host, const Ray& ray, float maxDistance, std::uint32_t layerMask,
               RaycastHit& hit);

  // Casts so far, and the colliders they put to the test, for benchmarks and tests.
  std::uint64_t castCount() const { return casts_; }
  std::uint64_t testedCount() const { return tested_; }
  // Colliders passed over as the twin of one tested in the same cast.
  std::uint64_t twinCount() const { return twins_; }
  // Casts answered by an equal cast of the same phase, nothing having moved in between.
  std::uint64_t repeatCount() const { return repeats_; }
  // Times the grid was built, and times a new phase kept it as built.
  std::uint64_t buildCount() const { return builds_; }
  std::uint64_t keptCount() const { return kept_; }

 private:
  friend class Transform;
  struct CellRange {
    std::int32_t x0, z0, x1, z1;
  };
  struct Nearest;
  static constexpr std::uint32_t kNone = 0xffffffffu;
  bool Prepare(PhysicsHost& host);
  void Build(PhysicsHost& host);
  // Sorts the colliders into stacks of twins; each stack's first is entered in the cells for all.
  void FindTwins();
  void StopWatching();
  // The transform of that collider of a stack has been written; the next cast sees which pose of
  // its stack it stands in.
  void TwinMoved(std::uint32_t index) override { touched_.push_back(index); }
  // The world placement of that collider's transform (kNone: of a transform with several) may have
  // changed: casts made before are not repeated, and the next phase checks where it stands.
  void PlacementChanged(std::uint32_t index) override {
    if (index == kNone) {
      ++placementVersion_;
      ++pileVersion_;
      placementUnknown_ = true;
      return;
    }
    if (pileMask_[firstTwin_[index]] != 0) PileMoved(firstTwin_[index]);
    // A unit's step writes its position and its rotation: one entry does for both, unless a cast
    // was kept in between.
    if (moveCount_ == sealed_ || moveLog_[(moveCount_ - 1) % kMoveLog] != index)
      moveLog_[moveCount_++ % kMoveLog] = index;
    if (!movedFlags_[index]) {
      movedFlags_[index] = 1;
      moved_.push_back(index);
    }
  }
  // Whether the grid as built still serves a new phase: no collider's own fields or layer have
  // changed, and every collider that moved still lies inside the grown bounds it (or the first of
  // its stack) was entered in the cells with, so that every cast still finds it.
  bool StillFits() const;
  void StopWatchingPlacements();
  // A cast equal to one made before, whose answer no collider moved since can have changed, or
  // none.
  struct Repeat;
  const Repeat* FindRepeat(const Ray& ray, float maxDistance, std::uint32_t layerMask) const;
  struct Pose;
  static bool SamePose(const Pose& a, const Pose& b);
  static Pose PoseOf(const Transform& t);
  // Puts each written collider of a stack in the pose it stands in now.
  void SettleTouched();
  std::uint32_t NewPose(std::uint32_t group, const Pose& pose, bool alone);
  void JoinPose(std::uint32_t index, std::uint32_t pose);
  void LeavePose(std::uint32_t index);
  // The collider of the stack at that place (0: its first).
  std::uint32_t Member(std::uint32_t group, std::uint32_t place) const {
    return place == 0 ? groupFirst_[group] : groupItems_[groupStart_[group] + place - 1];
  }
  // The first registered collider of the stack standing in that pose.
  std::uint32_t FirstOf(std::uint32_t group, std::uint32_t pose);
  // Tests the collider and, for the first of a stack, its twins.
  void Visit(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest);
  void Consider(std::uint32_t index, const Ray& ray, std::uint32_t layerMask, Nearest& nearest);
  void WalkCells(const Ray& ray, float maxDistance, std::uint32_t layerMask, Nearest& nearest);

  // A cell holding this many colliders or more (a pile of eggs on a spawning spot, each turned
  // its own way) is searched through a tree of bounding spheres, built on the second cast into it
  // within kMoveLog moves and kept while the colliders moved since are few enough to test apart.
  static constexpr std::uint32_t kPileSize = 48;
  // Tests the cell's colliders that could be hit nearer than the nearest so far; false when the
  // cell has no tree and its colliders are to be tested one by one.
  bool WalkPile(std::size_t cell, const Ray& ray, std::uint32_t layerMask, Nearest& nearest);
  struct PileEntry {
    std::uint32_t item = 0;  // the collider entered in the cell: a loose one or the first of a stack
    std::uint32_t pose = 0xffffffffu;  // of a stack: one of its poses, tested at its first
    Vec3 center;
    float outer = 0;     // every point of it lies within this of the centre
    float inner = 0;     // every point within this of the centre lies in it (exact spheres only)
    bool exact = false;  // one sphere as tested: holding the start, or lying behind it, rules it out
  };
  struct PileNode {
    Vec3 center;
    float outer = 0, inner = 0;
    float spread = 0;                  // how far the entries' centres lie from the centre
    std::uint32_t begin = 0, end = 0;  // its entries
    std::uint32_t left = 0xffffffffu, right = 0xffffffffu;
    bool exact = false;
  };
  struct Pile {
    std::size_t cell = 0;
    std::uint64_t version = 0;  // pileVersion_ when last walked: 0 is none
    std::uint64_t moves = 0;    // moveCount_ then
    std::uint64_t grid = 0;     // builds_ then: cells are numbered anew by each build
    std::uint64_t used = 0;
    bool built = false;
    bool overflow = false;  // more moved than `moved` holds
    std::vector<PileEntry> entries;
    std::vector<PileNode> nodes;
    std::vector<std::uint32_t> moved;  // entries' colliders written since the tree was built
    // The eggs of a pile all cast from one start: for the second cast from a start, the entries
    // that could be hit from there, by how near they come to it.
    Vec3 origin{}, lastOrigin{};
    float within = 0;  // the farthest reach of a cast the order was made for
    bool ordered = false, hasLast = false;
    struct Near {
      float reach;  // no hit on it is nearer than this
      std::uint32_t entry;
      Vec3 offset;  // of its centre from the start
      float aside;  // how much more its centre's squared distance is than its squared reach
    };
    std::vector<Near> order;
  };
  void BuildPile(Pile& pile);
  void DropPile(Pile& pile);
  // A collider of some piles' trees was written: they test it apart from now on.
  void PileMoved(std::uint32_t item);
  void OrderPile(Pile& pile, const Vec3& origin, float within);
  PileEntry EntryOf(std::uint32_t index) const;
  void VisitEntry(const PileEntry& e, const Ray& ray, std::uint32_t layerMask, Nearest& nearest);
  static constexpr std::size_t kPiles = 8;
  Pile piles_[kPiles];
  std::uint64_t pileUses_ = 0;
  // Bumped by an invalidation and a change of a transform with several colliders: the piles'
  // trees hear of every other move, so they outlast phases as the grid does.
  std::uint64_t pileVersion_ = 1;
  std::vector<std::uint8_t> pileMask_;       // per collider entered in cells, the piles whose trees hold it
  std::vector<std::uint8_t> pileMovedMask_;  // per collider, the piles whose `moved` lists hold it
  std::vector<std::uint32_t> pileStack_;

  bool dirty_ = true;
  std::uint64_t builtPhase_ = 0;
  std::vector<Collider*> colliders_;      // as registered when built: creation order
  std::vector<Bounds> bounds_;            // per collider, grown by the margin
  std::vector<CellRange> ranges_;         // per collider; x0 > x1 for one in no cell
  std::vector<std::uint32_t> wide_;       // colliders tested by every cast
  std::vector<std::uint32_t> cellStart_;  // per cell, where its colliders begin in cellItems_
  std::vector<std::uint32_t> cellItems_;  // collider indices, cell after cell
  std::vector<std::uint32_t> stamps_;     // per collider, the last cast that tested it
  // Stacks of twins (Collider::TwinOf as built): per collider the first of its twins (itself when
  // none), its stack (kNone when alone), its place in the stack (registration order) and the pose
  // it stands in; per stack its first, its later twins and its poses.
  std::vector<std::uint32_t> firstTwin_;
  std::vector<std::uint32_t> groupOf_;
  std::vector<std::uint32_t> placeOf_;
  std::vector<std::uint32_t> poseOf_;
  std::vector<std::uint32_t> groupFirst_;
  std::vector<std::uint32_t> groupStart_;
  std::vector<std::uint32_t> groupItems_;
  std::vector<std::uint32_t> groupPoses_;  // the first of the stack's poses, linked by `next`
  struct Pose {
    const Transform* parent = nullptr;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Twins standing alike. `first` is the lowest place of a collider in the pose, or, while not
  // `firstKnown`, no more than it. A collider whose transform holds another collider too stands
  // `alone`: its writes tell the grid nothing, so it is tested on its own by every cast.
  struct StackPose {
    Pose pose;
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::uint32_t next = kNone;  // the stack's next pose, or the next free one
    bool firstKnown = true;
    bool alone = false;
  };
  std::vector<StackPose> poses_;
  std::uint32_t freePoses_ = kNone;
  std::vector<std::uint32_t> touched_;        // colliders of stacks whose transforms were written
  std::vector<std::uint32_t> twinTable_;      // open addressing by TwinHash: the first of each kind
  std::vector<Transform*> watched_;           // transforms that tell this grid of their changes
  std::vector<Transform*> placementWatched_;  // transforms of colliders: told of any change
  struct Snapshot {
    int layer;
    Vec3 center;
    Vec3 extent;
  };
  std::vector<Snapshot> snapshots_;       // per collider, its own fields as built
  std::vector<std::uint32_t> moved_;      // colliders whose placement changed since the build
  std::vector<std::uint8_t> movedFlags_;  // per collider, whether it is in moved_
  bool placementUnknown_ = false;         // a transform with several colliders changed
  // Bumped by a rebuild, an invalidation, a new phase and a change of a transform with several
  // colliders. The last few casts are kept with the version and the count of moves they were made
  // at: in a crowd each stack's units cast the very same segment one after the other, each just
  // after its own step. The answer stands unless a collider that moved since is the one hit, or is
  // now hit nearer (or as near and registered first): any other collider stands as it stood, and
  // one that moved but lost then, or is no candidate now, leaves the nearest as it was. The last
  // kMoveLog moves are kept, in order; a cast made before more moves than that is not answered
  // again. A change of a collider's own fields or of its object's layer is seen from the next
  // phase on.
  std::uint64_t placementVersion_ = 1;
  static constexpr std::size_t kMoveLog = 64;
  std::uint32_t moveLog_[kMoveLog] = {};
  std::uint64_t moveCount_ = 0;
  std::uint64_t sealed_ = 0;  // moveCount_ when the last cast was kept
  struct Repeat {
    Ray ray;
    float maxDistance = 0;
    std::uint32_t layerMask = 0;
    std::uint64_t version = 0;     // 0: empty
    std::uint64_t moves = 0;       // moveCount_ when it was made
    Collider* collider = nullptr;  // none when nothing was hit; a raw pointer for the phase only
    std::uint32_t index = 0;       // the collider's, in registration order
    float distance = 0;
    std::uint32_t tested = 0;  // colliders the cast tested: checking more moves than that costs more
  };
  static constexpr std::size_t kRepeats = 8;
  Repeat recent_[kRepeats];
  std::size_t nextRecent_ = 0;
  std::uint32_t stamp_ = 0;
  float minX_ = 0, minZ_ = 0, cell_ = kCellSize;
  std::int32_t columns_ = 0, rows_ = 0;
  std::uint64_t casts_ = 0, tested_ = 0, twins_ = 0, repeats_ = 0, builds_ = 0, kept_ = 0;
};

}  // namespace engine
