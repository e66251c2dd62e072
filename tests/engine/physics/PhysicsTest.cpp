// Box and sphere colliders, ray and line casts, layers and masks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/EngineProbe.h"
#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Quat;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vec3;
using enginetest::EngineTest;
namespace Layers = engine::Layers;
namespace Physics = engine::Physics;

namespace {

// Absolute tolerance for float distances and coordinates; the expected values are themselves
// rounded, so an exact comparison could fail on the last bits.
constexpr float kNear = 1e-4f;

// Builds colliders in the fixture's world. The casts are free functions that take no world, so
// whatever these helpers create, and earlier cases leave behind, is what a cast can meet.
class PhysicsTest : public EngineTest {
 protected:
  // GoogleTest runs this once per suite, not per test. PhysicsContentTest repeats it so that
  // either suite can run alone under a filter, which means registration has to bear being run
  // twice in one process.
  static void SetUpTestSuite() { engine::RegisterEngineTypes(); }

  // The size is the full edge length: size 2 at z 5 puts the near face at z 4. The position is set
  // as a local one, which is the world position as long as the object has no parent.
  GameObject* Box(std::string name, Vec3 position, Vec3 size = {1, 1, 1}, int layer = Layers::Default) {
    GameObject* o = world->CreateObject(std::move(name));
    o->transform.localPosition = position;
    o->layer = layer;
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  // The radius is measured from the position, so the default 0.5 at z 3 is first met at z 2.5.
  GameObject* Sphere(std::string name, Vec3 position, float radius = 0.5f, int layer = Layers::Default) {
    GameObject* o = world->CreateObject(std::move(name));
    o->transform.localPosition = position;
    o->layer = layer;
    o->AddComponent<SphereCollider>()->radius = radius;
    return o;
  }
  // The name of what a cast along +z from `origin` hits first, or "" for nothing.
  std::string HitAlongZ(Vec3 origin, std::int32_t mask = Layers::DefaultRaycastLayers) {
    RaycastHit hit;
    // An empty result stands for a miss, so objects that a test wants to recognise need a name.
    if (!Physics::Raycast({origin, {0, 0, 1}}, hit, Physics::Infinity, mask)) return "";
    return hit.gameObject().name;
  }
};

}  // namespace

// Runs the four pairings of shapes, so that box and sphere are both tried as the collider to skip
// and as the one to find behind it.
TEST_F(PhysicsTest, ACastFromInsideAColliderSkipsItAndSeesTheNext) {
  struct Case {
    const char* name;
    bool sphereInside;
    bool sphereAhead;
  };
  const Case cases[] = {
      {"box in box", false, false},
      {"box in sphere", true, false},
      {"sphere in box", false, true},
      {"sphere in sphere", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* own = c.sphereInside ? Sphere("own", {0, 0, 0}, 1) : Box("own", {0, 0, 0}, {2, 2, 2});
    GameObject* ahead = c.sphereAhead ? Sphere("ahead", {0, 0, 5}, 1) : Box("ahead", {0, 0, 5}, {2, 2, 2});

    RaycastHit hit;
    // The start is off the centre in y and z, so that distance and hit point differ: for the box
    // the distance is 3.9 while the point lies at z 4.
    ASSERT_TRUE(Physics::Raycast({{0, 0.2f, 0.1f}, {0, 0, 1}}, hit));
    EXPECT_EQ(&hit.gameObject(), ahead);
    // Compares addresses: the hit must lead to the object's own transform, not to an equal one.
    EXPECT_EQ(&hit.transform(), &ahead->transform);
    // The sphere's surface at y 0.2 lies a little nearer the centre than the box's face.
    const float surface = c.sphereAhead ? 5 - std::sqrt(1 - 0.2f * 0.2f) : 4;
    // For the sphere the surface is 5 - sqrt(0.96), about 4.0202, and the distance about 3.9202,
    // as the ray starts at z 0.1.
    EXPECT_NEAR(hit.distance, surface - 0.1f, kNear);
    EXPECT_NEAR(hit.point.z, surface, kNear);
    EXPECT_NEAR(hit.point.y, 0.2f, kNear);

    // From outside, the first collider is seen after all.
    ASSERT_TRUE(Physics::Raycast({{0, 0, -3}, {0, 0, 1}}, hit));
    EXPECT_EQ(&hit.gameObject(), own);
    // Both shapes reach to z -1 on the axis, so from z -3 the distance is 2 in each of the four
    // cases.
    EXPECT_NEAR(hit.distance, 2, kNear);
    // The cases share one world. Objects left over would lie at the same places as those of the
    // next case and could be hit in their stead.
    world->DestroyImmediate(own);
    world->DestroyImmediate(ahead);
  }
}

// The farthest box is made first and the nearest collider second, so neither the first nor the
// last in creation order gives the right answer.
TEST_F(PhysicsTest, TheNearestOfSeveralHitsWinsWhateverTheCreationOrder) {
  Box("far", {0, 0, 9});
  Sphere("near", {0, 0, 3});
  Box("middle", {0, 0, 6});
  Sphere("behind", {0, 0, -4});
  // Nearer in z than "near", but it spans x 2.5 to 3.5, so a ray along x 0 passes it by.
  Box("aside", {3, 0, 1});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.gameObject().name, "near");
  EXPECT_NEAR(hit.distance, 2.5f, kNear);
  // These starts lie past the colliders already seen: "near" ends at z 3.5, "middle" at 6.5 and
  // "far" at 9.5. "behind" would show up only if hits at negative distances counted.
  EXPECT_EQ(HitAlongZ({0, 0, 4}), "middle");
  EXPECT_EQ(HitAlongZ({0, 0, 7}), "far");
  EXPECT_EQ(HitAlongZ({0, 0, 10}), "");
  EXPECT_EQ(HitAlongZ({3, 0, -10}), "aside");
}

// Two equal boxes in one place give equal distances, which leaves the order of creation as the
// only thing to decide between them.
TEST_F(PhysicsTest, OfEquallyNearHitsTheEarlierCreatedWinsEvenAfterItWasReEnabled) {
  GameObject* first = Box("first", {0, 0, 5});
  Box("second", {0, 0, 5});
  EXPECT_EQ(HitAlongZ({0, 0, 0}), "first");

  // A list that takes colliders out when disabled and appends them when enabled would put "second"
  // ahead from here on. The tie has to go by creation, not by the latest enabling.
  first->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(HitAlongZ({0, 0, 0}), "second");
  first->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(HitAlongZ({0, 0, 0}), "first");
  // The same rule when the whole object, not the collider, is switched off and on.
  first->SetActive(false);
  first->SetActive(true);
  EXPECT_EQ(HitAlongZ({0, 0, 0}), "first");
}

TEST_F(PhysicsTest, LayerMasksChooseWhatACastSees) {
  Box("ignored", {0, 0, 2}, {1, 1, 1}, Layers::IgnoreRaycast);
  Box("enemy", {0, 0, 4}, {1, 1, 1}, Layers::Enemy);
  Box("player", {0, 0, 6}, {1, 1, 1}, Layers::Player);
  Box("default", {0, 0, 8}, {1, 1, 1}, Layers::Default);
  // Layer 31 is the sign bit of the std::int32_t mask, so a mask holding it is negative. Masks
  // must be tested bit by bit, not by being greater than zero.
  Box("top", {0, 0, 10}, {1, 1, 1}, 31);

  struct Case {
    const char* name;
    std::int32_t mask;
    // Moves the start past boxes that would otherwise be met first.
    float z;  // of the start
    std::string expected;
  };
  // The boxes stand two apart, each reaching 0.5 either way. From z 5 the Enemy and Default mask
  // has the enemy behind it and must look through the player at 6 to find "default" at 8; from z 9
  // only the box on layer 31 is ahead.
  const Case cases[] = {
      {"the default mask leaves out Ignore Raycast", Layers::DefaultRaycastLayers, 0, "enemy"},
      {"a Player mask sees only layer 11", Layers::GetMask({"Player"}), 0, "player"},
      {"a Player mask sees nothing past the player", Layers::GetMask({"Player"}), 7, ""},
      {"an Enemy and Default mask", Layers::GetMask({"Enemy", "Default"}), 5, "default"},
      {"Ignore Raycast is seen when asked for", Layers::GetMask({"Ignore Raycast"}), 0, "ignored"},
      {"unknown names add nothing", Layers::GetMask({"Water", "Enemy"}), 0, "enemy"},
      {"the last layer is in the default mask", Layers::DefaultRaycastLayers, 9, "top"},
      {"no layers", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitAlongZ({0, 0, c.z}, c.mask), c.expected);
  }
}

// The lookup is exact in case: "player" gives -1 where "Player" gives 11. As a shift by -1 is
// undefined in C++, a mask has to drop unknown names before it shifts.
TEST_F(PhysicsTest, LayersHaveTheirNames) {
  struct Case {
    const char* name;
    int layer;
  };
  const Case cases[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"Player", 11},
                        {"Enemy", 12},  {"player", -1},        {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << '"' << c.name << '"';
  // Layers 11 and 12 give 2048 + 4096 = 6144. No names give 0, the mask with which the test above
  // sees nothing.
  EXPECT_EQ(Layers::GetMask({"Player", "Enemy"}), (1 << 11) | (1 << 12));
  EXPECT_EQ(Layers::GetMask({}), 0);
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOfActiveSceneObjectsAreHit) {
  struct Case {
    const char* name;
    // Takes the target out of play in one way; the cast that follows must already look past it.
    std::function<void(GameObject& target)> make;
  };
  const Case cases[] = {
      {"a disabled collider", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); }},
      {"an inactive object", [](GameObject& o) { o.SetActive(false); }},
      {"under an inactive parent",
       [this](GameObject& o) {
         GameObject* parent = world->CreateObject("parent");
         o.transform.SetParent(&parent->transform);
         parent->SetActive(false);
       }},
      {"a destroyed object", [this](GameObject& o) { world->DestroyImmediate(&o); }},
      {"a destroyed collider",
       [this](GameObject& o) { world->DestroyImmediate(o.GetComponent<Collider>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands behind the target, so a right answer is a hit on "back". A cast that had merely
    // stopped working would give "" and fail.
    GameObject* back = Box("back", {0, 0, 8});
    GameObject* target = Box("target", {0, 0, 4});
    // Shows that the target is in the way before the change, so the change alone explains the
    // later result.
    ASSERT_EQ(HitAlongZ({0, 0, 0}), "target");
    c.make(*target);
    EXPECT_EQ(HitAlongZ({0, 0, 0}), "back");
    world->DestroyImmediate(back);
    // One of the cases has destroyed the target already, and it must not be destroyed twice.
    if (target->alive()) {
      // Climbs to the topmost object, as one case puts the target under a new parent. Destroying
      // that root takes the target with it and leaves nothing for the next case.
      engine::Transform* root = &target->transform;
      while (root->parent()) root = root->parent();
      world->DestroyImmediate(&root->gameObject());
    }
  }

  // Without the rule for templates, this sphere at z 4 would be hit at distance 3.5.
  GameObject* templ = world->CreateTemplate("template");
  templ->AddComponent<SphereCollider>();
  templ->transform.localPosition = {0, 0, 4};
  EXPECT_EQ(HitAlongZ({0, 0, 0}), "") << "a template takes no part";
  GameObject* copy = engine::Instantiate(*templ, Vec3{0, 0, 6}, Quat{});
  EXPECT_EQ(HitAlongZ({0, 0, 0}), copy->name) << "but its copy does";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  // 6 less the default radius 0.5. The copy stands where Instantiate was told, not at the
  // template's z 4, which would give 3.5.
  EXPECT_NEAR(hit.distance, 5.5f, kNear);
}

TEST_F(PhysicsTest, BoxesTurnWithTheirObjectAndScaleWithIt) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 scale;
    // Applies on top of `scale`: a y size of 1 under scales 2 and 3 becomes 6.
    Vec3 parentScale;
    // In the box's own units, before scaling: y 1 under a y scale of 2 lies at y 2.
    Vec3 center;
    Ray ray;
    bool hits;
    float distance;
  };
  const float diagonal = std::sqrt(0.5f);  // half the diagonal of a unit square
  // The box is 4 by 1 by 1. Unturned it spans x -2 to 2; turned by 90 degrees about y it spans z
  // -2 to 2, so x 1.5 misses and a ray from z 10 hits after 8. An x scale of 0.25 makes a unit
  // square, whose diamond has its edge at y 0.7071 - 0.6 = 0.1071 above x 0.6, giving 9.8929. An
  // unturned square would end at x 0.5 and be missed.
  const Case cases[] = {
      {"long along x, straight", {}, {1, 1, 1}, {1, 1, 1}, {}, {{1.5f, 0, 10}, {0, 0, -1}}, true, 9.5f},
      {"long along x turned onto z misses aside",
       Quat::Euler(0, 90, 0),
       {1, 1, 1},
       {1, 1, 1},
       {},
       {{1.5f, 0, 10}, {0, 0, -1}},
       false,
       0},
      {"long along x turned onto z reaches further",
       Quat::Euler(0, 90, 0),
       {1, 1, 1},
       {1, 1, 1},
       {},
       {{0, 0, 10}, {0, 0, -1}},
       true,
       8},
      {"a diamond",
       Quat::Euler(0, 0, 45),
       {0.25f, 1, 1},
       {1, 1, 1},
       {},
       {{0.6f, 10, 0}, {0, -1, 0}},
       true,
       10 - (diagonal - 0.6f)},
      {"a diamond is narrower than its diagonal",
       Quat::Euler(0, 0, 45),
       {0.25f, 1, 1},
       {1, 1, 1},
       {},
       {{0.75f, 10, 0}, {0, -1, 0}},
       false,
       0},
      {"scaled by itself and its parent",
       {},
       {0.25f, 2, 1},
       {1, 3, 1},
       {},
       {{0, 10, 0}, {0, -1, 0}},
       true,
       7},
      {"a centre off the middle is scaled too",
       {},
       {0.25f, 2, 1},
       {1, 1, 1},
       {0, 1, 0},
       {{0, 10, 0}, {0, -1, 0}},
       true,
       7},
      {"a negative scale is a size all the same",
       {},
       {-0.25f, -2, 1},
       {1, 1, 1},
       {},
       {{0, 10, 0}, {0, -1, 0}},
       true,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = world->CreateObject("parent");
    parent->transform.localScale = c.parentScale;
    GameObject* o = Box("box", {}, {4, 1, 1});
    // Rotation and scale are set after parenting, so they stand as local values and the parent's
    // scale comes on top.
    o->transform.SetParent(&parent->transform, false);
    o->transform.localRotation = c.rotation;
    o->transform.localScale = c.scale;
    o->GetComponent<BoxCollider>()->center = c.center;

    RaycastHit hit;
    // An assertion, because the hit is read below only where one is expected; the distance in the
    // missing cases is just a filler.
    ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits);
    if (c.hits) {
      EXPECT_NEAR(hit.distance, c.distance, kNear);
      // The rays have unit directions, so the distance leads straight to the point.
      const Vec3 expected = c.ray.GetPoint(c.distance);
      EXPECT_NEAR(Vec3::Distance(hit.point, expected), 0, kNear);
    }
    // The box goes with its parent; left alone it would stand in the way of the next case's ray.
    world->DestroyImmediate(parent);
  }
}

TEST_F(PhysicsTest, SpheresTakeTheLargestAxisOfTheirScale) {
  GameObject* o = Sphere("ball", {0, 0, 0}, 0.5f);
  // The largest size is 4, from y, so the world radius is 0.5 * 4 = 2 even along z, where the
  // scale is -2. Scaling by z alone would give radius 1 and a distance of 9 below.
  o->transform.localScale = {1, 4, -2};
  o->GetComponent<SphereCollider>()->center = {0, 0.5f, 0};  // at y 2 in the world
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({{0, 2, 10}, {0, 0, -1}}, hit));
  EXPECT_NEAR(hit.distance, 8, kNear);
  ASSERT_TRUE(Physics::Raycast({{1.9f, 2, 10}, {0, 0, -1}}, hit)) << "radius 2 reaches 1.9 aside";
  EXPECT_FALSE(Physics::Raycast({{2.1f, 2, 10}, {0, 0, -1}}, hit));
  // The sphere spans y 0 to 4 in the world, so the point test must use the scaled centre and
  // radius as the casts do.
  EXPECT_TRUE(o->GetComponent<SphereCollider>()->ContainsPoint({0, 3.9f, 0}));
  EXPECT_FALSE(o->GetComponent<SphereCollider>()->ContainsPoint({0, 4.1f, 0}));
}

TEST_F(PhysicsTest, MaxDistanceAndLinecastsStopAtTheirEnd) {
  GameObject* own = Box("own", {0, 0, 0}, {2, 2, 2});
  GameObject* wall = Box("wall", {0, 0, 5}, {2, 2, 2});  // its near face at z 4
  struct Case {
    const char* name;
    Vec3 to;
    bool hits;
  };
  // A line that ends right on the face counts as a hit, so the end belongs to the line. The line
  // of no length has no direction to follow and hits nothing, even though it lies inside a
  // collider.
  const Case cases[] = {
      {"short of the wall", {0, 0, 3.9f}, false}, {"just at the face", {0, 0, 4}, true},
      {"into the wall", {0, 0, 4.5f}, true},      {"through it", {0, 0, 20}, true},
      {"away from it", {0, 0, -20}, false},       {"a line of no length", {0, 0.5f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The start lies inside `own`, which is skipped.
    ASSERT_EQ(Physics::Linecast({0, 0.5f, 0}, c.to, hit), c.hits);
    if (c.hits) {
      EXPECT_EQ(&hit.gameObject(), wall);
      // The lines slope from y 0.5, but the wall covers y -1 to 1, so they enter through the face
      // at z 4 wherever they end.
      EXPECT_NEAR(hit.point.z, 4, kNear);
    }
  }
  RaycastHit hit;
  // From outside, `own` is seen: its face at z -1 is 4 away, just beyond a limit of 3.9 and within
  // one of 4.1.
  EXPECT_FALSE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit, 3.9f));
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 1}}, hit, 4.1f));
  EXPECT_EQ(&hit.gameObject(), own);
  EXPECT_FALSE(Physics::Raycast({{0, 0, -5}, {0, 0, 0}}, hit)) << "no direction, no hit";
  ASSERT_TRUE(Physics::Raycast({{0, 0, -5}, {0, 0, 7}}, hit)) << "a direction of any length is made unit";
  // Distances are in world units, not in multiples of the direction given, which would make this
  // 4/7.
  EXPECT_NEAR(hit.distance, 4, kNear);
}

// Works on a content folder instead of objects built in code, so the values pass through the scene
// file's field names.
class PhysicsContentTest : public support::WorldFixture {
 protected:
  static void SetUpTestSuite() { engine::RegisterEngineTypes(); }
  // Bound while the fixture is built, so OwnContent() has run before the test body touches
  // world->assets().
  const support::TempDir& content = OwnContent();
};

TEST_F(PhysicsContentTest, TheCollidersRendererAndCameraComeFromContentByName) {
  // Written before LoadScene reads it. The crate's box is centred at z 5 + 1 = 6 with its near
  // face at 5; the ball's near surface is at 20 - 3 = 17.
  content.Write("Scenes/Field.json", R"({"type": "Scene", "objects": [
    {"name": "Crate", "position": [0, 0, 5], "layer": 11, "components": [
      {"type": "BoxCollider", "center": [0, 0, 1], "size": [2, 2, 2]},
      {"type": "MeshRenderer", "shape": "sphere", "materials": [{"color": "#FF0000FF"}, {"color": "#00FF0080"}]}]},
    {"name": "Ball", "position": [0, 0, 20], "components": [{"type": "SphereCollider", "radius": 3}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 40}]}]})");
  world->assets().LoadScene("Field");

  RaycastHit hit;
  // The crate is found through the Player mask, which shows that the file's layer 11 reached the
  // object.
  ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, Physics::Infinity, Layers::GetMask({"Player"})));
  EXPECT_EQ(hit.gameObject().name, "Crate");
  EXPECT_NEAR(hit.distance, 5, kNear);
  // The start is past the crate, which ends at z 7, so the ball is met after 17 - 8 = 9. It names
  // no layer in the file and is still seen by the default mask.
  ASSERT_TRUE(Physics::Raycast({{0, 0, 8}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.gameObject().name, "Ball");
  EXPECT_NEAR(hit.distance, 9, kNear);
  auto* renderer = world->FindFirstObjectOfType<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->shape, "sphere");
  // Asserted, not just expected, because the next line indexes the second material.
  ASSERT_EQ(renderer->materials.size(), 2u);
  // The last two hex digits are the alpha: 80 is 128 of 255. Checking the second entry also shows
  // that the list keeps its order.
  EXPECT_EQ(renderer->materials[1].color, (engine::Color{0, 1, 0, 128 / 255.0f}));
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 40);
}
