// The hierarchy and placement of scene objects, and the rotations under them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/core/Math.h"
#include "engine/world/World.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using enginetest::EngineTest;

namespace {

// The tolerance is absolute and holds for each component on its own, not for the distance. A NaN
// component makes its comparison false and so fails the check.
testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.z - want.z) <= tolerance)
    return testing::AssertionSuccess();
  // Carrying both vectors in the result lets a plain EXPECT_TRUE print them when it fails.
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                     << want.x << ", " << want.y << ", " << want.z << ")";
}

// Judges two rotations by the angle between them, in degrees, instead of comparing components. A
// NaN angle fails, since the comparison is then false.
testing::AssertionResult SameRotation(const Quat& got, const Quat& want, float toleranceDeg = 1e-2f) {
  float angle = Quat::Angle(got, want);
  if (angle <= toleranceDeg) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Difference of two angles in degrees, folded into [0, 180].
float AngleGap(float a, float b) {
  // Whole turns drop out first, then the shorter way round is taken: 735 against 15 gives 720,
  // which folds to 0, and 350 against 5 gives 345, which becomes 15.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// Values relative to the parent, with the angles in degrees. An entry that gives only position and
// angles keeps the scale of 1.
struct Placement {
  Vec3 position;
  Vec3 euler;
  Vec3 scale{1, 1, 1};
};

// Writes the local fields after the object is already under its parent, so the placement is read
// in the parent's space. With no parent, it is the world placement.
GameObject* Place(engine::World& world, const char* name, const Placement& p, GameObject* parent = nullptr) {
  GameObject* o = world.CreateObject(name, parent);
  o->transform.localPosition = p.position;
  o->transform.localRotation = Quat::Euler(p.euler);
  o->transform.localScale = p.scale;
  return o;
}

}  // namespace

using TransformTest = EngineTest;

// Each chain is checked by three routes that must agree: the position of the last link, its local
// position sent through the parent, and a write in world space that is read back.
TEST_F(TransformTest, WorldPlacementComposesTheChain) {
  struct Case {
    const char* name;
    std::vector<Placement> chain;  // root first; the last one is the object measured
    Vec3 position;
  };
  // Each link scales, then turns, then moves. For the rotated and scaled parent, (1,0,0) doubles
  // to (2,0,0), the yaw of 90 turns it to (0,0,-2), and adding (3,-2,5) gives (3,-2,3). For the
  // scale below a rotation, (0,1,0) grows to (0,3,0), moves to (1,3,0), rolls to (-3,1,0) and ends
  // at (7,1,0).
  const Case cases[] = {
      {"a root is where it says", {{{1, 2, 3}, {0, 0, 0}}}, {1, 2, 3}},
      {"translated parent", {{{1, 2, 3}, {0, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}}, {2, 2, 3}},
      {"rotated and scaled parent",
       {{{3, -2, 5}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {0, 0, 0}}},
       {3, -2, 3}},
      {"scale below a rotation",
       {{{10, 0, 0}, {0, 0, 90}}, {{1, 0, 0}, {0, 0, 0}, {1, 3, 1}}, {{0, 1, 0}, {0, 0, 0}}},
       {7, 1, 0}},
      // The grandparent stretches x after the parent has turned the child's x into y.
      {"rotation below a non-uniform scale",
       {{{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, {{0, 0, 0}, {0, 0, 90}}, {{1, 0, 0}, {0, 0, 0}}},
       {0, 1, 0}},
      {"rotation below a non-uniform scale, offset",
       {{{1, 1, 1}, {0, 0, 0}, {3, 1, 1}}, {{0, 0, 0}, {0, 0, -90}}, {{0, 2, 0}, {0, 0, 0}}},
       {7, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* at = nullptr;
    GameObject* root = nullptr;
    for (const auto& p : c.chain) {
      at = Place(*world, "link", p, at);
      // Only the first object of the chain is kept here, for the destruction at the end of the
      // case.
      if (!root) root = at;
    }
    EXPECT_TRUE(Near(at->transform.position(), c.position));
    // A chain of one link has no parent, so this check is skipped for it. The local position is a
    // point in the parent's space, which is why the parent can map it to the world.
    if (Transform* parent = at->transform.parent()) {
      EXPECT_TRUE(Near(parent->TransformPoint(at->transform.localPosition), c.position));
    }
    // The target is a world position, so a correct write has to undo the turns and scales of the
    // links above before it reaches the local field.
    at->transform.SetPosition(c.position + Vec3{1, 0, 0});
    EXPECT_TRUE(Near(at->transform.position(), c.position + Vec3{1, 0, 0}));
    world->DestroyImmediate(root);
  }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementWhenAsked) {
  // These scales are all uniform. Under a non-uniform scale, a turned child would in general be
  // sheared, and no position, rotation and scale could reproduce its old world placement.
  const Placement parents[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{3, -2, 5}, {0, 0, 0}},
      {{1, 2, 3}, {0, 90, 0}},
      {{-4, 1, 0}, {30, 45, 60}, {2, 2, 2}},
      {{0, 5, 0}, {10, -70, 200}, {0.5f, 0.5f, 0.5f}},
  };
  const Placement child{{1, 2, 3}, {15, 25, 35}, {1, 2, 3}};
  for (const auto& pp : parents) {
    SCOPED_TRACE(testing::Message() << "parent at " << pp.position.x << "," << pp.position.y << ","
                                    << pp.position.z << " turned " << pp.euler.x << "," << pp.euler.y << ","
                                    << pp.euler.z << " scaled " << pp.scale.x);
    GameObject* parent = Place(*world, "parent", pp);
    // The extra link means the new local values must undo two levels, not one. Under the parent
    // scaled by 2, the child's scale of (1,2,3) has to become (0.5,1,1.5) locally.
    GameObject* grand = Place(*world, "grand", {{1, 1, 1}, {0, 30, 0}}, parent);
    GameObject* o = Place(*world, "o", child);
    // Read while the object is still a root; these are the values that both moves below have to
    // preserve.
    const Vec3 position = o->transform.position();
    const Quat rotation = o->transform.rotation();
    const Vec3 scale = o->transform.lossyScale();

    // Without a second argument, the world placement is kept; passing false, as the next test
    // does, keeps the local one.
    o->transform.SetParent(&grand->transform);
    EXPECT_EQ(o->transform.parent(), &grand->transform);
    EXPECT_TRUE(Near(o->transform.position(), position));
    EXPECT_TRUE(SameRotation(o->transform.rotation(), rotation));
    EXPECT_TRUE(Near(o->transform.lossyScale(), scale));

    // At the root, local and world values coincide, so from here on the local fields themselves
    // are compared.
    o->transform.SetParent(nullptr);
    EXPECT_EQ(o->transform.parent(), nullptr);
    EXPECT_TRUE(Near(o->transform.localPosition, position));
    EXPECT_TRUE(SameRotation(o->transform.localRotation, rotation));
    EXPECT_TRUE(Near(o->transform.localScale, scale));
    world->DestroyImmediate(parent);
    // The object is a root again by now, so destroying the parent does not cover it.
    world->DestroyImmediate(o);
  }
}

TEST_F(TransformTest, SetParentCanKeepTheLocalPlacement) {
  GameObject* parent = Place(*world, "parent", {{3, -2, 5}, {0, 90, 0}, {2, 2, 2}});
  GameObject* o = Place(*world, "o", {{1, 0, 0}, {0, 0, 45}, {1, 1, 1}});
  // The local fields stay as they were and the world placement changes: (1,0,0) doubles, turns to
  // (0,0,-2) and lands at (3,-2,3).
  o->transform.SetParent(&parent->transform, false);
  EXPECT_TRUE(Near(o->transform.localPosition, {1, 0, 0}));
  EXPECT_TRUE(Near(o->transform.position(), {3, -2, 3}));
  // The parent's rotation stands on the left because products apply right to left: the object's
  // own roll first, then the parent's yaw.
  EXPECT_TRUE(SameRotation(o->transform.rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(0, 0, 45)));
  EXPECT_TRUE(Near(o->transform.lossyScale(), {2, 2, 2}));
}

// Every link turns, and every link has a non-uniform scale, so an inverse that undid the steps in
// the wrong order would show. No scale component is zero, since such a scale could not be
// inverted.
TEST_F(TransformTest, TransformPointAndItsInverseRoundTrip) {
  GameObject* a = Place(*world, "a", {{1, -2, 3}, {20, 40, 60}, {2, 1, 0.5f}});
  GameObject* b = Place(*world, "b", {{0.5f, 2, -1}, {-35, 10, 170}, {1, 3, 1}}, a);
  GameObject* c = Place(*world, "c", {{-3, 0, 2}, {5, 250, -15}, {0.5f, 0.5f, 2}}, b);
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2.5f, 4, 7}, {100, -30, 0.25f}};
  for (const Transform* t : {&a->transform, &b->transform, &c->transform}) {
    for (const Vec3& p : points) {
      SCOPED_TRACE(testing::Message() << t->gameObject().name << " at " << p.x << "," << p.y << "," << p.z);
      // Both orders are tried, as each exercises the inverse on different inputs. The tolerance is
      // wider than the default because points as far out as 100 pass through up to three links
      // twice.
      EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f));
      EXPECT_TRUE(Near(t->TransformPoint(t->InverseTransformPoint(p)), p, 1e-3f));
    }
  }
  // The local origin of an object is its world position.
  EXPECT_TRUE(Near(c->transform.TransformPoint({0, 0, 0}), c->transform.position()));
  // The local position of c is a point in the space of its parent b, so b must map it to the same
  // place.
  EXPECT_TRUE(Near(b->transform.TransformPoint(c->transform.localPosition), c->transform.position()));
}

// The object stands at (5,5,5), yet unit axes are expected, so position must not enter into
// directions. The yaw of 90 takes z to x and x to -z, and leaves y alone.
TEST_F(TransformTest, DirectionsFollowTheRotation) {
  GameObject* o = Place(*world, "o", {{5, 5, 5}, {0, 90, 0}});
  EXPECT_TRUE(Near(o->transform.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(o->transform.right(), {0, 0, -1}));
  EXPECT_TRUE(Near(o->transform.up(), {0, 1, 0}));
  GameObject* child = Place(*world, "child", {{0, 0, 0}, {-90, 0, 0}}, o);
  // The child's pitch of -90 takes z to y first, and the parent's yaw then leaves y where it is.
  EXPECT_TRUE(Near(child->transform.forward(), {0, 1, 0}));
}

TEST_F(TransformTest, FindWalksAPathOfNames) {
  GameObject* root = world->CreateObject("root");
  GameObject* panel = world->CreateObject("Panel", root);
  GameObject* label = world->CreateObject("Label", panel);
  // A second child of the same name under the same parent, made later, so the lookup has to choose
  // between them.
  GameObject* twin = world->CreateObject("Label", panel);
  world->CreateObject("Other", root);

  struct Row {
    const char* path;
    GameObject* expected;
  };
  // Each name in the path goes down exactly one level, starting at the direct children. "Label"
  // alone finds nothing although a grandchild has that name, and an empty path gives the starting
  // transform itself.
  const Row rows[] = {
      {"Panel", panel},           {"Panel/Label", label},     {"Label", nullptr},
      {"Panel/Missing", nullptr}, {"Missing/Label", nullptr}, {"", root},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    Transform* found = root->transform.Find(r.path);
    EXPECT_EQ(found ? &found->gameObject() : nullptr, r.expected);
  }
  // While both labels exist, the earlier one is found; once it is gone, the same path must lead to
  // its twin.
  world->DestroyImmediate(label);
  EXPECT_EQ(root->transform.Find("Panel/Label"), &twin->transform);
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
  GameObject* parent = world->CreateObject("parent");
  GameObject* other = world->CreateObject("other");
  GameObject* x = world->CreateObject("x", parent);
  GameObject* y = world->CreateObject("y", parent);
  GameObject* z = world->CreateObject("z", parent);
  EXPECT_EQ(parent->transform.childCount(), 3u);
  EXPECT_EQ(y->transform.GetSiblingIndex(), 1);

  // Taking out the middle child closes the gap: z moves from index 2 to index 1.
  y->transform.SetParent(&other->transform);
  EXPECT_EQ(parent->transform.children(), (std::vector<Transform*>{&x->transform, &z->transform}));
  EXPECT_EQ(z->transform.GetSiblingIndex(), 1);
  // A child that comes back is appended at the end and does not regain its old index, so the order
  // is now x, z, y.
  y->transform.SetParent(&parent->transform);
  EXPECT_EQ(&parent->transform.GetChild(2), &y->transform);
  EXPECT_EQ(other->transform.childCount(), 0u);

  // Destroying a child closes the gap as a move does, and the two that remain keep their order.
  world->DestroyImmediate(x);
  EXPECT_EQ(parent->transform.children(), (std::vector<Transform*>{&z->transform, &y->transform}));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  GameObject* a = Place(*world, "a", {{1, 0, 0}, {0, 0, 0}});
  GameObject* b = Place(*world, "b", {{0, 1, 0}, {0, 0, 0}}, a);
  GameObject* c = Place(*world, "c", {{0, 0, 1}, {0, 0, 0}}, b);

  // Setting c above a would close the loop a, b, c, and a walk up the parents, such as the ones in
  // the Chain helpers below, would never end. These three calls must change neither links nor
  // placement.
  a->transform.SetParent(&c->transform);
  a->transform.SetParent(&a->transform);
  b->transform.SetParent(&b->transform);

  EXPECT_EQ(a->transform.parent(), nullptr);
  EXPECT_EQ(b->transform.parent(), &a->transform);
  EXPECT_EQ(c->transform.parent(), &b->transform);
  EXPECT_EQ(c->transform.childCount(), 0u);
  EXPECT_TRUE(Near(c->transform.position(), {1, 1, 1}));

  // Moving a descendant up is fine.
  c->transform.SetParent(&a->transform);
  // c joins after b. Its world position is kept, so its local position becomes (0,1,1), the offset
  // from a.
  EXPECT_EQ(a->transform.children(), (std::vector<Transform*>{&b->transform, &c->transform}));
  EXPECT_TRUE(Near(c->transform.position(), {1, 1, 1}));
}

// ---- cached world values -----------------------------------------------------------------------

namespace {

// The world values worked out the long way, from the local values up the chain.
Vec3 ChainPoint(const Transform& t, const Vec3& local) {
  // The point comes out in the parent's space and is handed up until there is no parent. Results
  // are compared bit for bit, so regrouping this arithmetic can break the tests even where the
  // mathematics is equal.
  const Vec3 p = t.localPosition.get() + t.localRotation.get() * Vec3::Scale(t.localScale, local);
  return t.parent() ? ChainPoint(*t.parent(), p) : p;
}
// The chain is multiplied from the root down, as ((root * road) * unit) * body. Another grouping
// is the same rotation but may round to other bits.
Quat ChainRotation(const Transform& t) {
  return t.parent() ? ChainRotation(*t.parent()) * t.localRotation.get() : t.localRotation.get();
}
// Multiplies component by component and ignores the turns between links, so it is not the true
// extent along world axes once a non-uniform scale sits above a rotation.
Vec3 ChainScale(const Transform& t) {
  return t.parent() ? Vec3::Scale(ChainScale(*t.parent()), t.localScale) : t.localScale.get();
}

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN matches a NaN of the same bits. T must
// have no padding, since padding bytes would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// The world values are kept between queries; whatever was written since, in the object or above
// it, they must have the very bits of the long computation.
TEST_F(TransformTest, CachedWorldValuesHaveTheBitsOfTheChainAfterEveryKindOfChange) {
  GameObject* root = Place(*world, "root", {{1.5f, -2, 0.25f}, {10, 20, 30}, {1.1f, 0.9f, 1.3f}});
  GameObject* road = Place(*world, "road", {{0.3f, 0, 7}, {0, 90, 0}, {2, 2, 2}}, root);
  GameObject* unit = Place(*world, "unit", {{0.1f, 0.35f, -3}, {90, -90, 0}}, road);
  GameObject* body = Place(*world, "body", {{0, 0.2f, 0}, {0, 180, 0}, {0.5f, 0.5f, 0.5f}}, unit);
  // Stands outside the chain, as a new parent for the unit later on and as an object that most
  // changes must leave alone.
  GameObject* other = Place(*world, "other", {{-4, 0, 2}, {0, 45, 0}});
  const Vec3 centre{0.05f, 0.1f, -0.02f};
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  // The entries run in order on one scene, each starting from what the previous one left.
  // Reordering them changes what they test: the step back under the road, for one, needs the unit
  // to be elsewhere first.
  const Change changes[] = {
      {"nothing", [] {}},
      {"the unit steps",
       [&] {
         unit->transform.localPosition += Vec3{0.025f, 0, 0};
       }},
      {"the root turns", [&] { root->transform.localRotation = Quat::Euler(11, 21, 31); }},
      {"the road grows",
       [&] {
         road->transform.localScale = {2, 2.5f, 2};
       }},
      {"the unit set in the world",
       [&] {
         unit->transform.SetPosition({3, 0.4f, 1});
       }},
      {"the body turned in the world", [&] { body->transform.SetRotation(Quat::Euler(5, 270, 0)); }},
      {"the unit moved to another parent", [&] { unit->transform.SetParent(&other->transform, true); }},
      {"the unit back under the road, its local values kept",
       [&] { unit->transform.SetParent(&road->transform, false); }},
      {"a zero of the other sign",
       [&] {
         // The old x is +0.0, which == takes for equal to -0.0. A write check based on == would
         // skip this one and leave old bits in the cache.
         body->transform.localPosition = {-0.0f, 0.2f, 0};
       }},
      {"a turn and back in one go",
       [&] {
         // Needs a copy of the value, since the field is overwritten on the next line. After the
         // second write the road holds its old bits again, although it was written twice.
         const Quat was = road->transform.localRotation;
         road->transform.localRotation = Quat::Euler(0, 1, 0);
         road->transform.localRotation = was;
       }},
      {"the unit steps, only its body is asked, then the root turns",
       [&] {
         // The query between the writes refreshes the body's world values halfway through. The
         // later writes to the road and the root must make those fresh values stale again.
         unit->transform.localPosition += Vec3{0, 0, 0.5f};
         (void)body->transform.position();
         road->transform.localPosition += Vec3{0.5f, 0, 0};
         root->transform.localRotation = Quat::Euler(12, 22, 32);
       }},
      {"the unit out of every parent", [&] { unit->transform.SetParent(nullptr, true); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Asked once before the change too, so that every value is in the cache when it happens.
    for (GameObject* o : {root, road, unit, body, other}) (void)o->transform.position();
    change.make();
    // All five are checked after each change, not just the one written, because a change must also
    // reach everything below it.
    for (GameObject* o : {root, road, unit, body, other}) {
      const Transform& t = o->transform;
      SCOPED_TRACE(o->name);
      // Starts from the local position itself, not from ChainPoint(t, {0,0,0}). Adding a turned
      // zero to -0.0 can give +0.0, which would lose the sign that the signed zero case depends
      // on.
      const Vec3 position = t.parent() ? ChainPoint(*t.parent(), t.localPosition) : t.localPosition.get();
      EXPECT_TRUE(SameBits(t.position(), position));
      EXPECT_TRUE(SameBits(t.rotation(), ChainRotation(t)));
      EXPECT_TRUE(SameBits(t.lossyScale(), ChainScale(t)));
      EXPECT_TRUE(SameBits(t.TransformPoint(centre), ChainPoint(t, centre)));
      // A different point between two queries for the same centre: an answer kept for one point
      // must not be returned for the other.
      EXPECT_TRUE(SameBits(t.TransformPoint(Vec3{1, 2, 3}), ChainPoint(t, {1, 2, 3})));
      EXPECT_TRUE(SameBits(t.TransformPoint(centre), ChainPoint(t, centre))) << "the point asked before";
    }
  }
}

TEST_F(TransformTest, AWriteOfTheSameBitsIsNoChangeAndAnyOtherIs) {
  GameObject* o = Place(*world, "o", {{1, 0, 2}, {0, 30, 0}});
  // Taken after Place has written all three fields, so only the writes below can move it.
  const std::uint64_t before = o->transform.localSerial();
  o->transform.localPosition = Vec3{1, 0, 2};
  // The same angles go through the same computation as in Place, so the quaternion has identical
  // bits.
  o->transform.localRotation = Quat::Euler(0, 30, 0);
  o->transform.localScale = Vec3{1, 1, 1};
  EXPECT_EQ(o->transform.localSerial(), before);
  o->transform.localPosition = Vec3{1, -0.0f, 2};
  EXPECT_NE(o->transform.localSerial(), before) << "a zero of the other sign is another value";
  // A new baseline, because the signed zero has already moved the serial. With false, the local
  // values stay put, so the new parent alone must account for the next change.
  const std::uint64_t signed0 = o->transform.localSerial();
  GameObject* parent = Place(*world, "parent", {{0, 0, 0}, {0, 0, 0}});
  o->transform.SetParent(&parent->transform, false);
  EXPECT_NE(o->transform.localSerial(), signed0) << "a new parent is a change";
}

// What a caller may keep derived from world values: the stamp stays while nothing at or above
// the transform changes, and changes with any change there.
TEST_F(TransformTest, TheWorldStampChangesWithAChangeAtOrAboveTheTransformOnly) {
  GameObject* root = Place(*world, "root", {{1, 0, 0}, {0, 30, 0}});
  GameObject* road = Place(*world, "road", {{0, 0, 2}, {}}, root);
  GameObject* unit = Place(*world, "unit", {{0, 0.3f, 0}, {}}, road);
  GameObject* body = Place(*world, "body", {{0, 0.2f, 0}, {}}, unit);
  GameObject* sibling = Place(*world, "sibling", {{1, 0, 0}, {}}, road);
  GameObject* other = Place(*world, "other", {{5, 0, 0}, {}});
  // The last field says whether the unit's stamp is expected to differ after the change.
  struct Case {
    const char* name;
    std::function<void()> make;
    bool changes;
  };
  // The cases share one scene and run in order. The change of parent has to come last: once the
  // unit hangs under other, moving that object would no longer be unrelated.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a child moves",
       [&] {
         body->transform.localPosition = Vec3{0, 0.25f, 0};
       },
       false},
      {"a sibling moves",
       [&] {
         sibling->transform.localPosition = Vec3{2, 0, 0};
       },
       false},
      {"an unrelated object moves", [&] { other->transform.localRotation = Quat::Euler(0, 10, 0); }, false},
      {"the same bits written",
       [&] {
         // No earlier case writes to the unit, so it still holds these bits from Place.
         unit->transform.localPosition = Vec3{0, 0.3f, 0};
       },
       false},
      {"the unit moves",
       [&] {
         unit->transform.localPosition = Vec3{0, 0.3f, 1};
       },
       true},
      {"the parent grows",
       [&] {
         road->transform.localScale = Vec3{2, 2, 2};
       },
       true},
      {"the root turns", [&] { root->transform.localRotation = Quat::Euler(0, 40, 0); }, true},
      {"the unit changes parent", [&] { unit->transform.SetParent(&other->transform, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read afresh for each case, so a case answers only for its own change. The stamps are
    // compared just for being different; nothing here relies on them growing.
    const std::uint64_t before = unit->transform.worldStamp();
    c.make();
    EXPECT_EQ(unit->transform.worldStamp() != before, c.changes);
  }
}

// ---- rotations ---------------------------------------------------------------------------------

TEST(Rotation, EulerAnglesRoundTrip) {
  // The pitch stays between -80 and 85, because beyond 90 either way the same rotation has another
  // set of angles within range. Yaw and roll are free to exceed a turn: 735 should come back as 15
  // and -370 as 350.
  const Vec3 angles[] = {
      {0, 0, 0},      {10, 20, 30},  {-10, 200, -45}, {45, -135, 270}, {80, 10, 20},   {-80, 359, 1},
      {30, 0, 0},     {0, 90, 0},    {0, 0, 180},     {0, 180, 0},     {60, 300, 120}, {-45, -45, -45},
      {5, 735, -370}, {-60, 90, 90}, {85, 0, 0},      {1e-3f, 0, 0},
  };
  for (const Vec3& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
    Vec3 back = Quat::Euler(a).EulerAngles();
    // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-6 rounds to
    // exactly 360 in float, which this check would catch.
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Compared through the gap, since an input of -10 returns as 350 and a plain difference would
    // be 360.
    EXPECT_LT(AngleGap(back.x, a.x), 1e-3f) << back.x;
    EXPECT_LT(AngleGap(back.y, a.y), 1e-3f) << back.y;
    EXPECT_LT(AngleGap(back.z, a.z), 1e-3f) << back.z;
  }
}

TEST(Rotation, EulerAnglesAtGimbalLockGiveTheSameRotation) {
  // Looking straight down, yaw and roll turn about the same axis: only their difference survives.
  const Quat q = Quat::Euler(90, 30, 40);
  // The yaw and roll need not come back as 30 and 40: 350 and 0 have the same difference and give
  // the same rotation. So only the pitch is compared directly, and the rest by rebuilding the
  // rotation.
  Vec3 back = q.EulerAngles();
  EXPECT_LT(AngleGap(back.x, 90), 1e-2f);
  EXPECT_TRUE(SameRotation(Quat::Euler(back), q));
}

TEST(Rotation, RotatesVectors) {
  struct Row {
    const char* name;
    Quat q;
    Vec3 in, out;
  };
  // The turn of 120 about the diagonal passes the axes round, x to y, y to z and z to x. That axis
  // and (0,0,5) are not of unit length, so these rows hold only if AngleAxis normalises its axis.
  const Row rows[] = {
      {"90 about x", Quat::AngleAxis(90, {1, 0, 0}), {0, 1, 0}, {0, 0, 1}},
      {"90 about y", Quat::AngleAxis(90, {0, 1, 0}), {0, 0, 1}, {1, 0, 0}},
      {"90 about z", Quat::AngleAxis(90, {0, 0, 1}), {1, 0, 0}, {0, 1, 0}},
      {"180 about y", Quat::AngleAxis(180, {0, 1, 0}), {1, 0, 0}, {-1, 0, 0}},
      {"120 about the diagonal", Quat::AngleAxis(120, {1, 1, 1}), {1, 0, 0}, {0, 1, 0}},
      {"an unnormalised axis", Quat::AngleAxis(90, {0, 0, 5}), {2, 0, 0}, {0, 2, 0}},
      {"Euler yaw", Quat::Euler(0, 90, 0), {0, 0, 1}, {1, 0, 0}},
      {"Euler pitch up", Quat::Euler(-90, 0, 0), {0, 0, 1}, {0, 1, 0}},
      // z first, then x: x goes to y under the roll, and y to z under the pitch.
      {"Euler order", Quat::Euler(90, 0, 90), {1, 0, 0}, {0, 0, 1}},
      {"identity", Quat::Identity(), {3, -4, 5}, {3, -4, 5}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(Near(r.q * r.in, r.out));
    // Runs each row backwards as well, so the inverse is tested on the same numbers.
    EXPECT_TRUE(Near(r.q.Inverse() * r.out, r.in));
  }
}

// The two rotations have different axes and so do not commute, which lets the check tell a * b
// from b * a.
TEST(Rotation, ProductsApplyRightToLeft) {
  const Quat a = Quat::Euler(10, 70, -20);
  const Quat b = Quat::Euler(-45, 5, 130);
  const Vec3 v{1, -2, 3};
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
  // This groups as (a * b) * v. A rotation keeps lengths, so the result must still measure the
  // square root of 14, about 3.742.
  EXPECT_NEAR((a * b * v).Magnitude(), v.Magnitude(), 1e-4f);
  EXPECT_TRUE(SameRotation(a * a.Inverse(), Quat::Identity()));
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(70, {0, 1, 0})), 70.0f, 1e-2f);
}
