// The broad phase of bounded casts: during a frame a cast must answer exactly what a test of every
// collider answers, while testing only the colliders near its segment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/core/RandomStream.h"
#include "engine/physics/CollisionGrid.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/world/World.h"

using engine::BoxCollider;
using engine::Collider;
using engine::CollisionGrid;
using engine::GameObject;
using engine::Quat;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vec3;
namespace Layers = engine::Layers;
namespace Physics = engine::Physics;

namespace {

// Runs the given callbacks, so a test can place work in any phase of a frame.
class Hook : public engine::Component {
 public:
  std::function<void()> onFixedUpdate, onUpdate, onLateUpdate;
  void FixedUpdate() override {
    if (onFixedUpdate) onFixedUpdate();
  }
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// What a cast must answer: every registered collider tested in registration order, the first of
// equally near hits kept.
struct Answer {
  Collider* collider = nullptr;
  float distance = 0;
};

Answer Reference(engine::World& world, const Ray& unit, float maxDistance, std::int32_t mask) {
  Answer best;
  float within = maxDistance;
  for (Collider* c : world.colliders()) {
    const int layer = c->gameObject().layer;
    if (!((static_cast<std::uint32_t>(mask) >> layer) & 1u)) continue;
    if (c->ContainsPoint(unit.origin)) continue;
    float d;
    if (c->IntersectRay(unit, within, d) && (!best.collider || d < within)) {
      best = {c, d};
      within = d;
    }
  }
  return best;
}

float Uniform(engine::RandomStream& r, float lo, float hi) {
  return r.Range(lo, hi);
}

Vec3 Somewhere(engine::RandomStream& r, float half) {
  return {Uniform(r, -half, half), Uniform(r, -1, 2), Uniform(r, -half, half)};
}

Quat AnyRotation(engine::RandomStream& r) {
  return Quat::Euler(Uniform(r, 0, 360), Uniform(r, 0, 360), Uniform(r, 0, 360));
}

class CollisionGridTest : public enginetest::EngineTest {
 protected:
  Hook* AddHook(std::string name) { return world->CreateObject(std::move(name))->AddComponent<Hook>(); }

  GameObject* Sphere(Vec3 position, float radius, int layer = Layers::Default) {
    GameObject* o = world->CreateObject("sphere");
    o->transform.localPosition = position;
    o->layer = layer;
    o->AddComponent<SphereCollider>()->radius = radius;
    return o;
  }
  GameObject* Box(Vec3 position, Vec3 size, int layer = Layers::Default) {
    GameObject* o = world->CreateObject("box");
    o->transform.localPosition = position;
    o->layer = layer;
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }

  // A collider of random shape, size, turn, scale, layer and parent; a few are large enough to
  // cover many cells.
  GameObject* RandomCollider(engine::RandomStream& r, const std::vector<GameObject*>& parents) {
    static constexpr int kLayers[] = {Layers::Default, Layers::IgnoreRaycast, Layers::Player, Layers::Enemy,
                                      31};
    GameObject* o = world->CreateObject("random");
    o->layer = kLayers[r.NextU32() % 5];
    if (!parents.empty() && r.NextFloat() < 0.2f)
      o->transform.SetParent(&parents[r.NextU32() % parents.size()]->transform, false);
    o->transform.SetPosition(Somewhere(r, 20));
    o->transform.SetRotation(AnyRotation(r));
    if (r.NextFloat() < 0.3f)
      o->transform.localScale = {Uniform(r, -2, 2), Uniform(r, 0.3f, 2), Uniform(r, 0.3f, 2)};
    const bool large = r.NextFloat() < 0.03f;
    if (r.NextFloat() < 0.5f) {
      auto* s = o->AddComponent<SphereCollider>();
      s->radius = large ? Uniform(r, 5, 12) : Uniform(r, 0.1f, 1.2f);
      s->center = {Uniform(r, -0.5f, 0.5f), 0, Uniform(r, -0.5f, 0.5f)};
    } else {
      auto* b = o->AddComponent<BoxCollider>();
      b->size = large ? Vec3{Uniform(r, 10, 30), 0.5f, Uniform(r, 10, 30)}
                      : Vec3{Uniform(r, 0.1f, 3), Uniform(r, 0.1f, 3), Uniform(r, 0.1f, 3)};
      b->center = {Uniform(r, -0.5f, 0.5f), 0, Uniform(r, -0.5f, 0.5f)};
    }
    return o;
  }

  // One random cast, bounded in length, checked against the reference. Some start inside a
  // collider, some run along an axis or straight down, some cross the whole scene or miss it.
  void CastAndCompare(engine::RandomStream& r, const char* where) {
    Vec3 from = Somewhere(r, 26);
    const auto& all = world->colliders();
    if (!all.empty() && r.NextFloat() < 0.25f) from = all[r.NextU32() % all.size()]->worldCenter();
    Vec3 direction;
    switch (r.NextU32() % 6) {
      case 0:
        direction = {r.NextFloat() < 0.5f ? 1.0f : -1.0f, 0, 0};
        break;
      case 1:
        direction = {0, 0, r.NextFloat() < 0.5f ? 1.0f : -1.0f};
        break;
      case 2:
        direction = {0, -1, 0};
        break;
      case 3:
        direction = {r.NextFloat() < 0.5f ? 1.0f : -1.0f, 0, 1};
        break;
      default:
        direction = {Uniform(r, -1, 1), Uniform(r, -0.3f, 0.3f), Uniform(r, -1, 1)};
    }
    const float length = r.NextFloat() < 0.8f ? Uniform(r, 0, 3) : Uniform(r, 3, 60);
    static constexpr std::int32_t kMasks[] = {Layers::DefaultRaycastLayers, (1 << 11) | (1 << 12), 1 << 11,
                                              -1, 1};
    const std::int32_t mask = kMasks[r.NextU32() % 5];

    // The reference gets the very ray the cast makes of its arguments.
    RaycastHit hit;
    bool got;
    Ray unit{from, {}};
    float maxDistance;
    if (r.NextFloat() < 0.5f) {
      const Vec3 to = from + direction.Normalized() * length;
      got = Physics::Linecast(from, to, hit, mask);
      const Vec3 d = to - from;
      maxDistance = d.Magnitude();
      if (maxDistance > 0) unit.direction = (d / maxDistance).Normalized();
    } else {
      maxDistance = length;
      const Vec3 scaled = direction * Uniform(r, 0.5f, 3);  // a direction of any length is made unit
      got = Physics::Raycast({from, scaled}, hit, maxDistance, mask);
      unit.direction = scaled.Normalized();
    }
    ++casts;
    const Answer expected = unit.direction == Vec3{} ? Answer{} : Reference(*world, unit, maxDistance, mask);
    const bool same = got == (expected.collider != nullptr) &&
                      (!got || (hit.collider == expected.collider && hit.distance == expected.distance));
    if (!same) {
      ++mismatches;
      if (report.size() < 5) {
        std::ostringstream line;
        line << where << ": from (" << from.x << ", " << from.y << ", " << from.z << ") dir ("
             << unit.direction.x << ", " << unit.direction.y << ", " << unit.direction.z << ") length "
             << maxDistance << " mask " << mask << ": got "
             << (got ? hit.collider->gameObject().name + " at " + std::to_string(hit.distance) : "none")
             << ", expected "
             << (expected.collider
                     ? expected.collider->gameObject().name + " at " + std::to_string(expected.distance)
                     : "none");
        report.push_back(line.str());
      }
    }
    if (expected.collider) ++hits;
  }

  std::string Report() const {
    std::string out;
    for (const auto& line : report) out += line + "\n";
    return out;
  }

  int casts = 0, hits = 0, mismatches = 0;
  std::vector<std::string> report;
};

engine::Routine EveryFrame(std::function<void()> step) {
  for (;;) {
    step();
    co_await engine::NextFrame{};
  }
}

}  // namespace

TEST_F(CollisionGridTest, CastsDuringFramesAnswerAsATestOfEveryColliderWouldOnRandomScenes) {
  engine::RandomStream r(20240611);
  std::vector<GameObject*> parents;
  for (int i = 0; i < 4; ++i) {
    GameObject* p = world->CreateObject("parent");
    p->transform.localPosition = Somewhere(r, 10);
    p->transform.localRotation = AnyRotation(r);
    p->transform.localScale = {Uniform(r, 0.5f, 2), Uniform(r, 0.5f, 2), Uniform(r, 0.5f, 2)};
    parents.push_back(p);
  }
  std::vector<GameObject*> objects;
  for (int i = 0; i < 400; ++i) {
    objects.push_back(RandomCollider(r, parents));
    objects.back()->name = "c" + std::to_string(i);
  }
  // Exact twins, so that ties between equally near hits come up.
  for (int i = 0; i < 20; ++i) {
    GameObject* original = objects[static_cast<std::size_t>(i * 7)];
    GameObject* twin = world->CreateObject(original->name + " twin");
    twin->layer = original->layer;
    twin->transform.SetParent(original->transform.parent(), false);
    twin->transform.localPosition = original->transform.localPosition;
    twin->transform.localRotation = original->transform.localRotation;
    twin->transform.localScale = original->transform.localScale;
    if (auto* s = original->GetComponent<SphereCollider>()) {
      auto* t = twin->AddComponent<SphereCollider>();
      t->radius = s->radius;
      t->center = s->center;
    } else {
      auto* b = original->GetComponent<BoxCollider>();
      auto* t = twin->AddComponent<BoxCollider>();
      t->size = b->size;
      t->center = b->center;
    }
    objects.push_back(twin);
  }
  const auto pick = [&]() -> GameObject* { return objects[r.NextU32() % objects.size()]; };
  int added = 0;

  // In each Update: casts, then small moves, arrivals and departures, then casts again in the same
  // phase. Between phases (a routine), colliders jump anywhere and change shape; casts follow in
  // LateUpdate and in the next frame's physics step.
  Hook* first = AddHook("first caster");
  Hook* mover = AddHook("mover");
  Hook* second = AddHook("second caster");
  first->onUpdate = [&] {
    for (int i = 0; i < 60; ++i) CastAndCompare(r, "Update, before the moves");
  };
  first->onFixedUpdate = [&] {
    for (int i = 0; i < 20; ++i) CastAndCompare(r, "FixedUpdate");
  };
  mover->onUpdate = [&] {
    // Less than the margin in all: a step of at most 0.1 along each axis.
    for (int i = 0; i < 40; ++i) {
      GameObject* o = pick();
      o->transform.SetPosition(o->transform.position() + Vec3{Uniform(r, -0.1f, 0.1f),
                                                              Uniform(r, -0.1f, 0.1f),
                                                              Uniform(r, -0.1f, 0.1f)});
    }
    GameObject* arrival = RandomCollider(r, parents);
    arrival->name = "arrival " + std::to_string(added++);
    objects.push_back(arrival);
    GameObject* leaving = pick();
    switch (r.NextU32() % 3) {
      case 0:
        leaving->SetActive(false);
        break;
      case 1:
        if (auto* c = leaving->GetComponent<Collider>()) c->SetEnabled(false);
        break;
      default: {
        for (auto& o : objects)
          if (o == leaving) o = arrival;
        world->DestroyImmediate(leaving);
      }
    }
    pick()->layer = Layers::Player;
  };
  second->onUpdate = [&] {
    for (int i = 0; i < 60; ++i) CastAndCompare(r, "Update, after the moves");
  };
  second->onLateUpdate = [&] {
    for (int i = 0; i < 40; ++i) CastAndCompare(r, "LateUpdate, after the jumps");
  };
  mover->StartRoutine(EveryFrame([&] {
    for (int i = 0; i < 30; ++i) {
      GameObject* o = pick();
      o->transform.SetPosition(Somewhere(r, 22));
      o->transform.localRotation = AnyRotation(r);
      if (auto* s = o->GetComponent<SphereCollider>()) s->radius = Uniform(r, 0.1f, 1.5f);
      if (auto* b = o->GetComponent<BoxCollider>())
        b->size = {Uniform(r, 0.1f, 3), Uniform(r, 0.1f, 3), Uniform(r, 0.1f, 3)};
      o->SetActive(true);
      if (auto* c = o->GetComponent<Collider>()) c->SetEnabled(true);
    }
  }));

  const std::uint64_t testedBefore = world->collisionGrid().testedCount();
  Steps(60, kFrame);

  EXPECT_EQ(mismatches, 0) << Report();
  EXPECT_GT(casts, 10000);
  // The comparison means something only if casts hit things, and only if the grid was at work:
  // a test of every collider would have put about 420 to the test per cast.
  EXPECT_GT(hits, casts / 10);
  const double testedPerCast =
      static_cast<double>(world->collisionGrid().testedCount() - testedBefore) / static_cast<double>(casts);
  EXPECT_LT(testedPerCast, 100) << "colliders tested per cast";
}

TEST_F(CollisionGridTest, AShortCastDuringAFrameTestsOnlyTheCollidersNearIt) {
  // A field of 1,600 units, 2.5 apart, as crowded roads hold them.
  for (int x = 0; x < 40; ++x)
    for (int z = 0; z < 40; ++z)
      Sphere({static_cast<float>(x) * 2.5f, 0, static_cast<float>(z) * 2.5f}, 0.45f,
             (x + z) % 2 ? Layers::Player : Layers::Enemy)
          ->name = std::to_string(x) + "," + std::to_string(z);
  std::uint64_t tested = 0;
  std::string seen;
  AddHook("sensor")->onUpdate = [&] {
    const std::uint64_t before = world->collisionGrid().testedCount();
    RaycastHit hit;
    // From inside the unit at 20,20 to just past the near side of the one at 20,21.
    if (Physics::Linecast({50, 0.25f, 50}, {50, 0.25f, 52.2f}, hit, Layers::GetMask({"Player", "Enemy"})))
      seen = hit.gameObject().name;
    tested = world->collisionGrid().testedCount() - before;
  };
  Steps(1, kFrame);
  EXPECT_EQ(seen, "20,21");
  EXPECT_GT(tested, 0u);
  EXPECT_LT(tested, 20u);
}

TEST_F(CollisionGridTest, ACastInTheSamePhaseSeesAColliderThatJustArrivedAndNotOneThatJustLeft) {
  GameObject* wall = Box({0, 0, 3}, {2, 2, 0.2f});
  std::vector<std::string> seen;
  const auto look = [&] {
    RaycastHit hit;
    seen.push_back(Physics::Linecast({0, 0, 0}, {0, 0, 5}, hit)
                       ? hit.gameObject().name + " at " + std::to_string(hit.distance)
                       : "nothing");
  };
  AddHook("caster")->onUpdate = [&] {
    look();
    GameObject* nearer = Sphere({0, 0, 1.5f}, 0.5f);
    nearer->name = "arrival";
    look();
    world->DestroyImmediate(nearer);
    look();
    wall->SetActive(false);
    look();
  };
  Steps(1, kFrame);
  const std::vector<std::string> expected = {"box at " + std::to_string(2.9f),
                                             "arrival at " + std::to_string(1.0f),
                                             "box at " + std::to_string(2.9f), "nothing"};
  EXPECT_EQ(seen, expected);
}

TEST_F(CollisionGridTest, ACastSeesWhereACollidersTeleportedInTheSamePhaseAfterSyncTransforms) {
  GameObject* unit = Sphere({40, 0, 40}, 0.45f, Layers::Enemy);
  bool before = true, after = false;
  AddHook("caster")->onUpdate = [&] {
    RaycastHit hit;
    before = Physics::Linecast({0, 0, 0}, {0, 0, 2}, hit);  // builds the grid for this phase
    unit->transform.localPosition = {0, 0, 1.5f};
    Physics::SyncTransforms();
    after = Physics::Linecast({0, 0, 0}, {0, 0, 2}, hit) && &hit.gameObject() == unit;
  };
  Steps(1, kFrame);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

TEST_F(CollisionGridTest, AColliderMovedInAnEarlierPhaseIsFoundWhereItStandsNow) {
  GameObject* unit = Sphere({30, 0, -30}, 0.45f);
  std::vector<bool> seen;
  Hook* hook = AddHook("caster");
  hook->onUpdate = [&] {
    RaycastHit hit;
    seen.push_back(Physics::Linecast({0, 0, 0}, {0, 0, 2}, hit));
  };
  // LateUpdate is a phase of its own: the unit leaves there and comes back in the next one.
  hook->onLateUpdate = [&] {
    unit->transform.localPosition =
        unit->transform.localPosition->x == 0 ? Vec3{30, 0, -30} : Vec3{0, 0, 1.5f};
  };
  Steps(4, kFrame);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

TEST_F(CollisionGridTest, AColliderNudgedEarlierInTheSamePhaseIsStillFound) {
  // A unit steps 0.2 sideways after the grid was built, and a cast then grazes its new far side.
  // Swept over many places, so that the step crosses a cell border somewhere.
  Sphere({-10, 0, 0}, 0.45f);
  Sphere({10, 0, 10}, 0.45f);
  GameObject* unit = Sphere({0, 0, 0}, 0.45f);
  int frame = 0, found = 0;
  Hook* hook = AddHook("caster");
  hook->onUpdate = [&] {
    RaycastHit hit;
    Physics::Linecast({-10, 0, -5}, {-10, 0, 5}, hit);  // builds the grid for this phase
    unit->transform.localPosition += Vec3{0.2f, 0, 0};
    const float x = unit->transform.localPosition->x + 0.42f;
    if (Physics::Linecast({x, 0, -5}, {x, 0, 5}, hit) && &hit.gameObject() == unit) ++found;
  };
  hook->onLateUpdate = [&] { unit->transform.localPosition = {0.05f * static_cast<float>(++frame), 0, 0}; };
  Steps(60, kFrame);
  EXPECT_EQ(found, 60);
}

TEST_F(CollisionGridTest, ANearerHitInALaterCellBeatsAFarOneFoundFirst) {
  // The wide wall is tested before any cell; a small ball just before it must still win, wherever
  // the cell borders fall.
  Box({0, 0, 14}, {20, 1, 20})->name = "wall";  // its near face at z 4
  for (int i = 0; i < 20; ++i) Sphere({static_cast<float>(i) * 2 - 20, 3, -10}, 0.3f);
  GameObject* ball = Sphere({0, 0, 0}, 0.2f);
  ball->name = "ball";
  int frame = 0, ballWins = 0;
  Hook* hook = AddHook("caster");
  hook->onUpdate = [&] {
    RaycastHit hit;
    if (Physics::Linecast({0, 0, 0.5f}, {0, 0, 8}, hit) && hit.gameObject().name == "ball") ++ballWins;
  };
  // From z 2.2 to 3.9: the ball's near side from 2.0 to 3.7, always before the wall.
  hook->onLateUpdate = [&] {
    ball->transform.localPosition = {0, 0, 2.2f + 0.03f * static_cast<float>(frame++)};
  };
  Steps(58, kFrame);
  EXPECT_EQ(ballWins, 57) << "every frame but the first, when the ball stood at the start";
}

TEST_F(CollisionGridTest, OfEquallyNearHitsTheEarlierRegisteredWinsDuringAFrameToo) {
  // Both near faces at z 4. The second is too large for cells and so is tested before any cell
  // is walked: the order of the tests must not decide.
  GameObject* first = Box({0, 0, 4.5f}, {1, 1, 1});
  first->name = "first";
  GameObject* second = Box({0, 0, 14}, {20, 1, 20});
  second->name = "second";
  for (int i = 0; i < 50; ++i)
    Sphere({static_cast<float>(i % 5) * 2, 3, static_cast<float>(i / 5) * 2}, 0.2f);
  std::vector<std::string> seen;
  AddHook("caster")->onUpdate = [&] {
    RaycastHit hit;
    const auto look = [&] {
      seen.push_back(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 10) ? hit.gameObject().name : "nothing");
    };
    look();
    first->GetComponent<BoxCollider>()->SetEnabled(false);
    look();
    first->GetComponent<BoxCollider>()->SetEnabled(true);
    look();
  };
  Steps(1, kFrame);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(CollisionGridTest, ALargeGroundAndFarColliderAreFoundByBoundedCasts) {
  Box({0, -0.5f, 0}, {200, 1, 200})->name = "ground";
  Sphere({5000, 0, 5000}, 1)->name = "far";
  for (int i = 0; i < 100; ++i)
    Sphere({static_cast<float>(i % 10) * 3, 2, static_cast<float>(i / 10) * 3}, 0.4f);
  std::vector<std::string> seen;
  AddHook("caster")->onUpdate = [&] {
    RaycastHit hit;
    const auto name = [&](bool got) { return got ? hit.gameObject().name : std::string("nothing"); };
    seen.push_back(name(Physics::Raycast({{70, 5, 70}, {0, -1, 0}}, hit, 10)));
    seen.push_back(name(Physics::Linecast({4990, 0, 5000}, {5010, 0, 5000}, hit)));
    seen.push_back(name(Physics::Linecast({4990, 0, 4990}, {4990, 0, 5010}, hit)));
  };
  Steps(1, kFrame);
  EXPECT_EQ(seen, (std::vector<std::string>{"ground", "far", "nothing"}));
}

// ---- bounds --------------------------------------------------------------------------------------

TEST_F(CollisionGridTest, BoundsHoldTheColliderAndNoMore) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 scale;
    Vec3 size;
    Vec3 half;  // expected half extents of the bounds
  };
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"straight", {}, {1, 1, 1}, {2, 4, 6}, {1, 2, 3}},
      {"scaled, negative too", {}, {-2, 1, 0.5f}, {2, 4, 6}, {2, 2, 1.5f}},
      {"a quarter turn swaps x and z", Quat::Euler(0, 90, 0), {1, 1, 1}, {2, 4, 6}, {3, 2, 1}},
      {"an eighth turn of a square", Quat::Euler(0, 45, 0), {1, 1, 1}, {2, 1, 2}, {r2, 0.5f, r2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Box({1, 2, 3}, c.size);
    o->transform.localRotation = c.rotation;
    o->transform.localScale = c.scale;
    const engine::Bounds b = o->GetComponent<BoxCollider>()->worldBounds();
    EXPECT_NEAR(b.min.x, 1 - c.half.x, 1e-5f);
    EXPECT_NEAR(b.max.x, 1 + c.half.x, 1e-5f);
    EXPECT_NEAR(b.min.y, 2 - c.half.y, 1e-5f);
    EXPECT_NEAR(b.max.y, 2 + c.half.y, 1e-5f);
    EXPECT_NEAR(b.min.z, 3 - c.half.z, 1e-5f);
    EXPECT_NEAR(b.max.z, 3 + c.half.z, 1e-5f);
    world->DestroyImmediate(o);
  }

  GameObject* ball = Sphere({1, 2, 3}, 0.5f);
  ball->transform.localScale = {1, -3, 2};
  ball->GetComponent<SphereCollider>()->center = {0, 1, 0};
  const engine::Bounds b = ball->GetComponent<SphereCollider>()->worldBounds();
  EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max.y, -1 + 1.5f, 1e-5f);
  EXPECT_NEAR(b.max.z, 4.5f, 1e-5f);
}

TEST_F(CollisionGridTest, EveryPointAColliderHoldsLiesInItsBounds) {
  engine::RandomStream r(7);
  std::vector<GameObject*> parents{world->CreateObject("parent")};
  parents[0]->transform.localRotation = AnyRotation(r);
  parents[0]->transform.localScale = {2, 0.5f, 1.5f};
  int inside = 0, outside = 0;
  for (int i = 0; i < 200; ++i) {
    GameObject* o = RandomCollider(r, parents);
    if (i % 10 == 0) {
      // A rotation that is not of unit length: the bounds must follow what the tests make of it.
      const Quat q = o->transform.localRotation;
      const float k = i % 20 == 0 ? 1.5f : 0.7f;
      o->transform.localRotation = {q.x * k, q.y * k, q.z * k, q.w * k};
    }
    Collider* c = o->GetComponent<Collider>();
    const engine::Bounds b = c->worldBounds();
    const Vec3 mid = (b.min + b.max) * 0.5f, half = (b.max - b.min) * 0.5f;
    for (int k = 0; k < 200; ++k) {
      // Points in a box a little larger than the bounds: those the collider holds must be inside.
      const Vec3 p{mid.x + half.x * Uniform(r, -1.2f, 1.2f), mid.y + half.y * Uniform(r, -1.2f, 1.2f),
                   mid.z + half.z * Uniform(r, -1.2f, 1.2f)};
      if (!c->ContainsPoint(p)) continue;
      const bool within = p.x >= b.min.x - 1e-4f && p.x <= b.max.x + 1e-4f && p.y >= b.min.y - 1e-4f &&
                          p.y <= b.max.y + 1e-4f && p.z >= b.min.z - 1e-4f && p.z <= b.max.z + 1e-4f;
      ++(within ? inside : outside);
    }
    world->DestroyImmediate(o);
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 1000);
}

// Units stacked on one spot are tested once a cast; whatever moves among them during a phase, the
// answer is still the one a test of every collider gives.
class CollisionGridStackTest : public CollisionGridTest {
 protected:
  // `count` twins on a spot: the same shape, layer, parent and local values.
  std::vector<GameObject*> Stack(int count, Vec3 at, GameObject* parent, int layer) {
    std::vector<GameObject*> stack;
    for (int i = 0; i < count; ++i) {
      GameObject* o = world->CreateObject("twin");
      if (parent) o->transform.SetParent(&parent->transform, false);
      o->transform.localPosition = at;
      o->transform.localRotation = Quat::Euler(0, 30, 0);
      o->layer = layer;
      o->AddComponent<SphereCollider>()->radius = 0.45f;
      stack.push_back(o);
    }
    return stack;
  }
};

TEST_F(CollisionGridStackTest, OfAStackTheFirstRegisteredIsHitAndTheOthersAreNotTested) {
  const std::vector<GameObject*> stack = Stack(200, {0, 0, 3}, nullptr, Layers::Enemy);
  std::vector<GameObject*> seen;
  std::uint64_t tested = 0, twins = 0;
  AddHook("sensor")->onUpdate = [&] {
    const CollisionGrid& grid = world->collisionGrid();
    const std::uint64_t testedBefore = grid.testedCount(), twinsBefore = grid.twinCount();
    RaycastHit hit;
    // From outside the stack into it, and from inside it (every twin holds the start: none is seen).
    seen.push_back(Physics::Linecast({0, 0, 0}, {0, 0, 5}, hit) ? &hit.gameObject() : nullptr);
    seen.push_back(Physics::Linecast({0, 0, 3}, {0, 0, 4.5f}, hit) ? &hit.gameObject() : nullptr);
    tested = grid.testedCount() - testedBefore;
    twins = grid.twinCount() - twinsBefore;
  };
  Steps(1, kFrame);
  EXPECT_EQ(seen, (std::vector<GameObject*>{stack.front(), nullptr}));
  EXPECT_LE(tested, 2u) << "one test a cast for the whole stack";
  EXPECT_EQ(twins, 2u * 199u);
}

TEST_F(CollisionGridStackTest, CastsAmongStacksWhoseTwinsMoveInTheSamePhaseAnswerAsATestOfEveryCollider) {
  engine::RandomStream r(7);
  GameObject* road = world->CreateObject("road");
  road->transform.localPosition = {1, 0, -2};
  road->transform.localRotation = Quat::Euler(0, 90, 0);
  std::vector<std::vector<GameObject*>> stacks;
  for (int s = 0; s < 6; ++s)
    stacks.push_back(Stack(20 + s * 5, {static_cast<float>(s) * 1.5f - 4, 0, 0.3f * static_cast<float>(s)},
                           s % 2 ? road : nullptr, s % 3 ? Layers::Enemy : Layers::Player));
  for (int i = 0; i < 30; ++i) RandomCollider(r, {road});
  const auto anyTwin = [&]() -> GameObject* {
    auto& stack = stacks[r.NextU32() % stacks.size()];
    return stack[r.NextU32() % stack.size()];
  };
  // Casts from the spots of the stacks and from anywhere, between moves of every kind.
  const auto castFromStacks = [&](const char* where) {
    for (int i = 0; i < 8; ++i) CastAndCompare(r, where);
    for (auto& stack : stacks) {
      const Vec3 from = stack.front()->transform.position();
      RaycastHit hit;
      const Vec3 to = from + Vec3{0, 0, 2};
      const bool got = Physics::Linecast(from, to, hit, Layers::DefaultRaycastLayers);
      const Vec3 d = to - from;
      const Answer want = Reference(*world, {from, (d / d.Magnitude()).Normalized()}, d.Magnitude(),
                                    Layers::DefaultRaycastLayers);
      ASSERT_EQ(got ? hit.collider : nullptr, want.collider) << where;
      if (got) {
        ASSERT_EQ(hit.distance, want.distance) << where;
      }
    }
  };
  std::uint64_t twinsBefore = 0;
  AddHook("mover")->onUpdate = [&] {
    twinsBefore = world->collisionGrid().twinCount();
    castFromStacks("Update, all stacks as built");
    GameObject* first = stacks[r.NextU32() % stacks.size()].front();
    const Vec3 stood = first->transform.localPosition;
    first->transform.localPosition = stood + Vec3{0.1f, 0, 0.05f};
    castFromStacks("the first of a stack stepped aside");
    GameObject* other = anyTwin();
    other->transform.localRotation = Quat::Euler(0, 200, 0);
    other->transform.localPosition = other->transform.localPosition.get() + Vec3{0, 0, -0.2f};
    castFromStacks("another twin turned and stepped back");
    first->transform.localPosition = stood;
    castFromStacks("the first back on its spot");
    // A write that changes the bits and one that changes them back: still a twin.
    GameObject* flipper = anyTwin();
    const Quat turned = flipper->transform.localRotation;
    flipper->transform.localRotation = Quat::Euler(0, 10, 0);
    flipper->transform.localRotation = turned;
    castFromStacks("a twin turned and back");
    road->transform.localPosition = road->transform.localPosition.get() + Vec3{0.05f, 0, 0};
    castFromStacks("the road under three stacks moved");
    anyTwin()->transform.localScale = {2, 2, 2};
    castFromStacks("a twin grew");
  };
  AddHook("settler")->onLateUpdate = [&] {
    for (auto& stack : stacks)
      for (GameObject* o : stack) {
        o->transform.localRotation = Quat::Euler(0, 30, 0);
        o->transform.localScale = {1, 1, 1};
        o->transform.localPosition = stack.front()->transform.localPosition;
      }
  };
  Steps(20, kFrame);
  EXPECT_EQ(mismatches, 0) << Report();
  EXPECT_GT(world->collisionGrid().twinCount(), twinsBefore) << "the stacks were tested as stacks";
}

// A stack marching in step: its units are written one after another, each cast between two writes
// finds the stack in two poses (stepped and not yet), and tests one unit of each.
TEST_F(CollisionGridStackTest, AStackMarchingInStepIsTestedOnceAPose) {
  const std::vector<GameObject*> stack = Stack(100, {0, 0, 3}, nullptr, Layers::Enemy);
  int mismatchesSeen = 0;
  std::uint64_t mostTested = 0;
  AddHook("marcher")->onUpdate = [&] {
    const CollisionGrid& grid = world->collisionGrid();
    for (GameObject* o : stack) {
      const std::uint64_t testedBefore = grid.testedCount();
      RaycastHit hit;
      const bool got = Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit, Layers::DefaultRaycastLayers);
      mostTested = std::max(mostTested, grid.testedCount() - testedBefore);
      const Answer want = Reference(*world, {{0, 0, 0}, {0, 0, 1}}, 6, Layers::DefaultRaycastLayers);
      if ((got ? hit.collider : nullptr) != want.collider || (got && hit.distance != want.distance))
        ++mismatchesSeen;
      o->transform.localPosition = o->transform.localPosition.get() + Vec3{0, 0, 0.02f};
    }
  };
  Steps(5, kFrame);
  EXPECT_EQ(mismatchesSeen, 0);
  EXPECT_LE(mostTested, 2u) << "one test for each pose the stack stands in";
}

// Stacks whose units step alike one after another, in any order, with now and then one that steps
// otherwise, turns, steps and comes back, changes parent, or is written and written back: every
// cast in between answers what a test of every collider answers.
TEST_F(CollisionGridStackTest, CastsAmongStacksMarchingInStepAnswerAsATestOfEveryCollider) {
  engine::RandomStream r(11);
  GameObject* road = world->CreateObject("road");
  road->transform.localPosition = {0.5f, 0, -1};
  road->transform.localRotation = Quat::Euler(0, 40, 0);
  GameObject* other = world->CreateObject("other road");
  other->transform.localPosition = {-3, 0, 2};
  std::vector<std::vector<GameObject*>> stacks;
  for (int s = 0; s < 5; ++s)
    stacks.push_back(Stack(8 + s * 6, {static_cast<float>(s) * 0.9f - 2, 0, 0.4f * static_cast<float>(s)},
                           s % 2 ? road : nullptr, s % 3 ? Layers::Enemy : Layers::Player));
  for (int i = 0; i < 25; ++i) RandomCollider(r, {road, other});
  // From the unit's spot along its facing, or from behind it through its stack.
  Vec3 lastFrom, lastTo;  // the last of these casts, to be made again
  const auto castNear = [&](GameObject* unit, const char* where) {
    Vec3 from = lastFrom, to = lastTo;
    if (unit) {
      const Vec3 forward = unit->transform.forward();
      from = unit->transform.position() + Vec3{0, 0.1f, 0} - forward * (r.NextFloat() < 0.5f ? 0 : 1.2f);
      to = from + forward * 2.5f;
    }
    lastFrom = from;
    lastTo = to;
    RaycastHit hit;
    const bool got = Physics::Linecast(from, to, hit, Layers::DefaultRaycastLayers);
    const Vec3 d = to - from;
    const Answer want = Reference(*world, {from, (d / d.Magnitude()).Normalized()}, d.Magnitude(),
                                  Layers::DefaultRaycastLayers);
    ++casts;
    if ((got ? hit.collider : nullptr) != want.collider || (got && hit.distance != want.distance)) {
      ++mismatches;
      if (report.size() < 5) report.push_back(where);
    }
  };
  std::uint64_t twinsBefore = 0;
  AddHook("marchers")->onUpdate = [&] {
    twinsBefore = world->collisionGrid().twinCount();
    for (auto& stack : stacks) {
      const Vec3 step{Uniform(r, -0.05f, 0.05f), 0, Uniform(r, -0.05f, 0.05f)};
      std::vector<GameObject*> order = stack;
      for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[r.NextU32() % i]);
      for (GameObject* o : order) {
        engine::Transform& t = o->transform;
        const float roll = r.NextFloat();
        if (roll < 0.05f) {
          t.localPosition = t.localPosition.get() + step * 2.0f;  // one steps further
        } else if (roll < 0.08f) {
          t.localRotation = Quat::Euler(0, Uniform(r, 0, 360), 0);
        } else if (roll < 0.1f) {
          const Vec3 stood = t.localPosition;
          t.localPosition = stood + Vec3{1, 0, 0};
          t.localPosition = stood + step;  // written twice, ends in step
        } else if (roll < 0.11f) {
          t.SetParent(t.parent() ? nullptr : &other->transform, true);  // stays where it stands
        } else {
          t.localPosition = t.localPosition.get() + step;
        }
        castNear(o, "next to the unit that just stepped");
        if (r.NextFloat() < 0.1f) {
          // It steps back, nearer the start of the cast it has just made, which is made again.
          t.localPosition = t.localPosition.get() - t.forward() * 0.2f;
          castNear(nullptr, "the same cast, after its unit stepped back");
        }
        if (r.NextFloat() < 0.3f) CastAndCompare(r, "anywhere, while a stack marches");
        if (r.NextFloat() < 0.2f) castNear(stack.front(), "from the first of the stack");
      }
    }
  };
  // Now and then the stacks are gathered again on their first's spot and turn, parent and size.
  int frame = 0;
  AddHook("gatherer")->onLateUpdate = [&] {
    if (++frame % 4 != 0) return;
    for (auto& stack : stacks)
      for (GameObject* o : stack) {
        o->transform.SetParent(stack.front()->transform.parent(), false);
        o->transform.localRotation = stack.front()->transform.localRotation;
        o->transform.localScale = {1, 1, 1};
        o->transform.localPosition = stack.front()->transform.localPosition;
      }
  };
  const std::uint64_t repeatsBefore = world->collisionGrid().repeatCount();
  Steps(24, kFrame);
  EXPECT_GT(casts, 2000);
  EXPECT_EQ(mismatches, 0) << Report();
  EXPECT_GT(world->collisionGrid().repeatCount(), repeatsBefore + 100) << "casts answered again";
  EXPECT_GT(world->collisionGrid().twinCount(), twinsBefore) << "the stacks were tested as stacks";
}

// A cast equal to one just made is answered as that one was, but only while nothing that could
// change its answer has happened in between: a move of the collider hit, its parent or a
// grandparent, a collider that joins or leaves, the first of a stack that steps away, one that
// steps into the way. A move that leaves the segment clear (a later twin, one beside the way)
// changes nothing.
TEST_F(CollisionGridTest, AnEqualCastIsAnsweredAgainOnlyWhileNothingHasMoved) {
  struct Lane {
    GameObject* grandparent;
    GameObject* parent;
    GameObject* target;              // a sphere 3 ahead of the start
    GameObject* beside;              // a sphere beside the way
    std::vector<GameObject*> stack;  // twins 2 ahead, where a case asks for them
  };
  struct Case {
    const char* name;
    bool stacked;
    std::function<void(Lane&)> change;
    bool repeated;
  };
  const Case cases[] = {
      {"nothing", false, [](Lane&) {}, true},
      {"a stack, nothing", true, [](Lane&) {}, true},
      {"the target steps aside", false,
       [](Lane& l) {
         l.target->transform.localPosition = Vec3{2, 0, 3};
       },
       false},
      {"its parent steps aside", false,
       [](Lane& l) {
         l.parent->transform.localPosition = Vec3{2, 0, 0};
       },
       false},
      {"its grandparent turns", false,
       [](Lane& l) { l.grandparent->transform.localRotation = Quat::Euler(0, 90, 0); }, false},
      {"its collider is switched off", false,
       [](Lane& l) { l.target->GetComponent<Collider>()->SetEnabled(false); }, false},
      {"its object is switched off", false, [](Lane& l) { l.target->SetActive(false); }, false},
      {"a collider joins in the way", false,
       [this](Lane& l) {
         Sphere(l.grandparent->transform.position() + Vec3{0, 0, 1}, 0.3f);
       },
       false},
      {"the stack's first unit steps aside", true,
       [](Lane& l) {
         l.stack.front()->transform.localPosition = Vec3{2, 0, 2};
       },
       false},
      {"the stack's last unit steps aside", true,
       [](Lane& l) {
         l.stack.back()->transform.localPosition = Vec3{2, 0, 2};
       },
       true},
      {"one beside the way moves on beside it", false,
       [](Lane& l) {
         l.beside->transform.localPosition = Vec3{0.5f, 0, 1.2f};
       },
       true},
      {"one beside the way steps into it", false,
       [](Lane& l) {
         l.beside->transform.localPosition = Vec3{0.28f, 0, 1};
       },
       false},
      {"one beside the way steps to a hair's breadth from it", false,
       [](Lane& l) {
         l.beside->transform.localPosition = Vec3{0.305f, 0, 1};
       },
       true},
  };
  std::vector<Lane> lanes;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Lane l;
    l.grandparent = world->CreateObject("grandparent");
    l.grandparent->transform.localPosition = Vec3{10.0f * static_cast<float>(i), 0, 0};
    l.parent = world->CreateObject("parent", l.grandparent);
    l.target = Sphere({}, 0.5f);
    l.target->transform.SetParent(&l.parent->transform, false);
    l.target->transform.localPosition = Vec3{0, 0, 3};
    l.beside = Sphere({}, 0.3f);
    l.beside->transform.SetParent(&l.parent->transform, false);
    l.beside->transform.localPosition = Vec3{0.5f, 0, 1};
    if (cases[i].stacked)
      for (int k = 0; k < 3; ++k) {
        GameObject* twin = Sphere({}, 0.4f);
        twin->transform.SetParent(&l.parent->transform, false);
        twin->transform.localPosition = Vec3{0, 0, 2};
        l.stack.push_back(twin);
      }
    lanes.push_back(l);
  }
  std::vector<std::string> faults;
  AddHook("sensor")->onUpdate = [&] {
    const CollisionGrid& grid = world->collisionGrid();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      Lane& l = lanes[i];
      const Vec3 from = l.grandparent->transform.position();
      const Ray ray{from, {0, 0, 1}};
      RaycastHit first, second;
      const bool hitFirst = Physics::Linecast(from, from + Vec3{0, 0, 5}, first);
      const std::uint64_t repeatsBefore = grid.repeatCount();
      cases[i].change(l);
      const bool hitSecond = Physics::Linecast(from, from + Vec3{0, 0, 5}, second);
      const bool repeated = grid.repeatCount() > repeatsBefore;
      const Answer want = Reference(*world, ray, 5, Layers::DefaultRaycastLayers);
      std::ostringstream fault;
      if (!hitFirst) fault << " the first cast missed;";
      if (repeated != cases[i].repeated) fault << (repeated ? " answered again;" : " not answered again;");
      if ((hitSecond ? second.collider : nullptr) != want.collider) fault << " hit another collider;";
      if (hitSecond && want.collider && second.distance != want.distance) fault << " at another distance;";
      if (!fault.str().empty()) faults.push_back(std::string(cases[i].name) + ":" + fault.str());
    }
  };
  Steps(1, kFrame);
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

// A new phase keeps the grid while what moved still lies inside its cells, and builds it anew for
// whatever it could not see: a march out of its cells, a collider that grew, one that changed
// layer, a parent that carried its child away. Every cast still answers as a test of every
// collider does.
TEST_F(CollisionGridTest, AKeptGridAnswersAsATestOfEveryColliderAcrossPhases) {
  struct Case {
    const char* name;
    std::function<void(GameObject& unit, GameObject& carrier, int frame)> change;
    bool keptMostly;  // most frames keep the grid
  };
  const Case cases[] = {
      {"a unit marching slowly",
       [](GameObject& unit, GameObject&, int) {
         unit.transform.localPosition += Vec3{0, 0, 0.03f};
       },
       true},
      {"a unit that grows every tenth frame",
       [](GameObject& unit, GameObject&, int frame) {
         if (frame % 10 == 0) unit.GetComponent<SphereCollider>()->radius += 0.2f;
       },
       true},
      {"a unit that changes layer every tenth frame",
       [](GameObject& unit, GameObject&, int frame) {
         if (frame % 10 == 0)
           unit.layer = unit.layer == Layers::Enemy ? Layers::IgnoreRaycast : Layers::Enemy;
       },
       true},
      {"a carrier marching fast",
       [](GameObject&, GameObject& carrier, int) {
         carrier.transform.localPosition += Vec3{0, 0, 0.4f};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A crowd standing still, a unit of its own and one carried by a parent, all in the casts' way.
    std::vector<GameObject*> made;
    for (int i = 0; i < 40; ++i)
      made.push_back(Sphere({static_cast<float>(i % 8) - 4, 0, 4.0f + static_cast<float>(i / 8)}, 0.3f));
    GameObject* unit = Sphere({0.2f, 0, 1}, 0.4f, Layers::Enemy);
    GameObject* carrier = world->CreateObject("carrier");
    GameObject* carried = Sphere({}, 0.4f);
    carried->transform.SetParent(&carrier->transform, false);
    carried->transform.localPosition = Vec3{-0.2f, 0, 2};
    int frame = 0, wrong = 0, asked = 0;
    Hook* mover = AddHook("mover");
    Hook* sensor = AddHook("sensor");
    made.insert(made.end(), {unit, carrier, &mover->gameObject(), &sensor->gameObject()});
    mover->onLateUpdate = [&] { c.change(*unit, *carrier, ++frame); };
    sensor->onUpdate = [&] {
      for (float x = -4; x <= 4; x += 0.5f) {
        // Against the march: a unit found only through the cells it left would be met too late.
        const Ray ray{{x, 0, 13}, {0, 0, -1}};
        RaycastHit hit;
        const bool got = Physics::Raycast(ray, hit, 14);
        const Answer want = Reference(*world, ray, 14, Layers::DefaultRaycastLayers);
        ++asked;
        if ((got ? hit.collider : nullptr) != want.collider || (got && hit.distance != want.distance))
          ++wrong;
      }
    };
    const std::uint64_t keptBefore = world->collisionGrid().keptCount();
    const std::uint64_t builtBefore = world->collisionGrid().buildCount();
    Steps(60, kFrame);
    EXPECT_EQ(wrong, 0) << "of " << asked << " casts";
    const std::uint64_t kept = world->collisionGrid().keptCount() - keptBefore;
    const std::uint64_t built = world->collisionGrid().buildCount() - builtBefore;
    EXPECT_EQ(kept > built, c.keptMostly) << kept << " kept, " << built << " built";
    for (GameObject* o : made) world->Destroy(o);
    Steps(1, kFrame);
  }
}

// The casts of a pile's eggs start from one point, and entries whose centre lies off a cast's line
// are passed over: rays that graze a sphere, just inside it and just outside, from that point.
TEST_F(CollisionGridTest, CastsFromOneStartGrazingAPilesSpheresAnswerAsATestOfEveryCollider) {
  const Vec3 start{1.3f, 0.5f, 0.7f};
  // Five rings of forty, none hiding another: each cell the rays cross holds a pile.
  constexpr int kSpheres = 200;
  std::vector<Vec3> offsets;
  std::vector<float> radii;
  for (int k = 0; k < kSpheres; ++k) {
    const float turn = 9.0f * static_cast<float>(k / 5);
    const Vec3 out = Quat::Euler(static_cast<float>(k % 5) * 9 - 18, turn, 0) * Vec3{0, 0, 1};
    const float distance = 0.7f + 0.05f * static_cast<float>(k % 3);
    radii.push_back(0.03f + 0.005f * static_cast<float>(k % 4));
    offsets.push_back(out * distance);
    Sphere(start + offsets.back(), radii.back(), Layers::Enemy)->name = "sphere " + std::to_string(k);
  }
  Hook* caster = AddHook("caster");
  caster->onUpdate = [&] {
    for (int k = 0; k < kSpheres; ++k) {
      const float distance = offsets[k].Magnitude();
      const Vec3 towards = offsets[k] / distance;
      const Vec3 aside = Vec3::Cross(towards, Vec3{0, 1, 0}).Normalized();
      for (const float by : {-1e-3f, -1e-5f, -1e-6f, 0.0f, 1e-6f, 1e-5f, 1e-3f}) {
        // Passing the centre at the radius, give or take `by` of it.
        const float sine = radii[k] * (1 + by) / distance;
        const Vec3 direction = (towards * std::sqrt(1 - sine * sine) + aside * sine).Normalized();
        RaycastHit hit;
        const bool got = Physics::Raycast({start, direction}, hit, 2, -1);
        const Ray unit{start, direction.Normalized()};  // as the cast makes it
        ++casts;
        const Answer expected = Reference(*world, unit, 2, -1);
        if (expected.collider) ++hits;
        if (got == (expected.collider != nullptr) &&
            (!got || (hit.collider == expected.collider && hit.distance == expected.distance)))
          continue;
        ++mismatches;
        if (report.size() < 5)
          report.push_back(
              "sphere " + std::to_string(k) + " by " + std::to_string(by) + ": got " +
              (got ? hit.collider->gameObject().name + " at " + std::to_string(hit.distance) : "none") +
              ", expected " +
              (expected.collider
                   ? expected.collider->gameObject().name + " at " + std::to_string(expected.distance)
                   : "none"));
      }
    }
  };
  Steps(3, kFrame);
  EXPECT_EQ(mismatches, 0) << Report();
  EXPECT_GT(hits, casts / 3);
}

// Piles of eggs on spawning spots, as a battle's set-up leaves them: each egg turned its own little
// way (its sphere sits off its pivot, so no two are twins), a few stacks of twins and boxes among
// them, units walking through. Each egg casts from above its pivot along its facing, as a road
// sensor does, from inside its pile; others cast from behind the piles, through them, or from
// anywhere near. Between the casts eggs turn, twins step, walkers walk, colliders come and go; in
// LateUpdate most eggs turn, as a shake turns them. Every answer is compared with a test of every
// collider, distance and collider, ties included.
TEST_F(CollisionGridTest, CastsIntoPilesOfTurnedEggsAnswerAsATestOfEveryCollider) {
  engine::RandomStream r(25, 40);
  GameObject* spawner = world->CreateObject("spawner");
  spawner->transform.localPosition = {3, 0, -2};
  spawner->transform.localRotation = Quat::Euler(0, 20, 0);
  // Two side by side, one far out, where rounding is coarser.
  const Vec3 spots[] = {{-4, 0.25f, 9}, {0.5f, 0.25f, 9}, {405, 0.25f, -690.5f}};
  const Quat upright = Quat::Euler(90, 180, 0);
  const auto turned = [&] {
    return upright * Quat::Euler(Uniform(r, -5, 5), Uniform(r, -5, 5), Uniform(r, -5, 5));
  };
  std::vector<GameObject*> eggs, walkers, all;
  std::vector<std::vector<GameObject*>> stacks;
  const auto egg = [&](const Vec3& spot, const Quat& turn, const std::string& name) {
    GameObject* o = world->CreateObject(name);
    o->layer = r.NextFloat() < 0.8f ? Layers::Enemy : Layers::Player;
    o->transform.SetParent(&spawner->transform, false);
    o->transform.SetPosition(spot);
    o->transform.localRotation = turn;
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = 0.5f;
    s->center = {0, 0.2f, 0};
    all.push_back(o);
    return o;
  };
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < 120; ++i)
      eggs.push_back(egg(spots[p], turned(), "egg " + std::to_string(eggs.size())));
    // Twins: eggs that stand alike (the end of a shake), a stack of them.
    for (int k = 0; k < 3; ++k) {
      std::vector<GameObject*> stack;
      const Quat turn = k == 0 ? upright : turned();
      for (int i = 0; i < 12; ++i) stack.push_back(egg(spots[p], turn, "twin " + std::to_string(p * 3 + k)));
      for (GameObject* o : stack) o->layer = stack[0]->layer;
      stacks.push_back(stack);
    }
    for (int i = 0; i < 6; ++i) {
      GameObject* o = Box(spots[p] + Vec3{Uniform(r, -0.6f, 0.6f), 0, Uniform(r, -0.6f, 0.6f)},
                          {Uniform(r, 0.2f, 1), Uniform(r, 0.2f, 1), Uniform(r, 0.2f, 1)},
                          r.NextFloat() < 0.5f ? Layers::Enemy : Layers::Default);
      o->name = "box";
      all.push_back(o);
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* o = Sphere(spots[p] + Vec3{Uniform(r, -2, 2), 0, Uniform(r, -2, 2)}, 0.45f, Layers::Enemy);
      o->name = "walker";
      walkers.push_back(o);
      all.push_back(o);
    }
  }
  const auto spotNear = [&] { return spots[r.NextU32() % 3]; };
  std::uint64_t pileTested = 0;
  int pileCasts = 0;
  // Casts as the reference makes them: a segment of the given length.
  const auto cast = [&](const Vec3& from, const Vec3& direction, float length, std::int32_t mask,
                        const char* where) {
    const Vec3 to = from + direction.Normalized() * length;
    RaycastHit hit;
    const bool got = Physics::Linecast(from, to, hit, mask);
    const Vec3 d = to - from;
    const float maxDistance = d.Magnitude();
    if (maxDistance <= 0) return;
    const Ray unit{from, (d / maxDistance).Normalized()};
    ++casts;
    const Answer expected = Reference(*world, unit, maxDistance, mask);
    if (expected.collider) ++hits;
    if (got == (expected.collider != nullptr) &&
        (!got || (hit.collider == expected.collider && hit.distance == expected.distance)))
      return;
    ++mismatches;
    if (report.size() < 5)
      report.push_back(
          std::string(where) + ": got " +
          (got ? hit.collider->gameObject().name + " at " + std::to_string(hit.distance) : "none") +
          ", expected " +
          (expected.collider
               ? expected.collider->gameObject().name + " at " + std::to_string(expected.distance)
               : "none"));
  };
  const std::int32_t sensorMask = (1 << Layers::Enemy) | (1 << Layers::Player);
  const auto castAll = [&](const char* where) {
    const CollisionGrid& grid = world->collisionGrid();
    for (GameObject* o : eggs) {
      if (!o->activeSelf() || r.NextFloat() < 0.3f) continue;
      const std::uint64_t before = grid.testedCount();
      cast(o->transform.position() + Vec3{0, 0.45f, 0}, o->transform.forward(), 1.5f,
           r.NextFloat() < 0.9f ? sensorMask : -1, where);
      pileTested += grid.testedCount() - before;
      ++pileCasts;
    }
    for (int i = 0; i < 60; ++i) {
      const Vec3 spot = spotNear();
      switch (r.NextU32() % 3) {
        case 0: {  // from behind a pile, towards it
          const Vec3 from = spot + Vec3{Uniform(r, -3, 3), Uniform(r, 0, 0.8f), Uniform(r, -3, 3)};
          cast(from, spot - from + Vec3{Uniform(r, -0.7f, 0.7f), 0, Uniform(r, -0.7f, 0.7f)},
               Uniform(r, 0.5f, 6), sensorMask, where);
          break;
        }
        case 1:  // from inside a pile, anywhere
          cast(spot + Vec3{Uniform(r, -0.6f, 0.6f), Uniform(r, 0, 0.9f), Uniform(r, -0.6f, 0.6f)},
               {Uniform(r, -1, 1), Uniform(r, -1, 1), Uniform(r, -1, 1)}, Uniform(r, 0.1f, 3), sensorMask,
               where);
          break;
        default:  // the same cast twice, nothing moved in between
          for (int k = 0; k < 2; ++k) {
            const Vec3 from = spot + Vec3{0.3f, 0.7f, -0.2f};
            cast(from, {0, -1, 0.2f}, 1.5f, -1, where);
          }
      }
    }
  };
  Hook* first = AddHook("first caster");
  Hook* mover = AddHook("mover");
  Hook* second = AddHook("second caster");
  first->onUpdate = [&] { castAll("Update, before the moves"); };
  mover->onUpdate = [&] {
    for (int i = 0; i < 25; ++i) eggs[r.NextU32() % eggs.size()]->transform.localRotation = turned();
    for (auto& stack : stacks)
      if (r.NextFloat() < 0.3f) {
        // Twins step in turn, some further than others.
        const Vec3 step{Uniform(r, -0.05f, 0.05f), 0, Uniform(r, -0.05f, 0.05f)};
        for (GameObject* o : stack)
          if (r.NextFloat() < 0.7f) o->transform.localPosition = o->transform.localPosition.get() + step;
      }
    for (GameObject* w : walkers) w->transform.SetPosition(w->transform.position() + Vec3{0, 0, -0.03f});
    if (r.NextFloat() < 0.2f) {
      GameObject* e = eggs[r.NextU32() % eggs.size()];
      e->SetActive(!e->activeSelf());
    }
    if (r.NextFloat() < 0.2f)
      eggs.push_back(egg(spotNear(), turned(), "late egg " + std::to_string(eggs.size())));
    if (r.NextFloat() < 0.2f) eggs[r.NextU32() % eggs.size()]->layer = Layers::Player;
  };
  second->onUpdate = [&] { castAll("Update, after the moves"); };
  second->onLateUpdate = [&] {
    for (GameObject* o : eggs)
      if (r.NextFloat() < 0.8f) o->transform.localRotation = turned();
    // Twins as the grid was built, each shaken its own way now: a stack of many poses.
    for (auto& stack : stacks)
      for (GameObject* o : stack)
        if (r.NextFloat() < 0.5f) o->transform.localRotation = turned();
    castAll("LateUpdate, after the turns");
  };

  Steps(40, kFrame);

  EXPECT_EQ(mismatches, 0) << Report();
  EXPECT_GT(casts, 20000);
  EXPECT_GT(hits, casts / 3);
  // A pile holds some 160 colliders (with a stack a pose, 280 to test); the tree tests about 14.
  EXPECT_LT(static_cast<double>(pileTested) / pileCasts, 20) << "colliders tested per egg's cast";
}
