// The registry on its own: identities that never come back, and the creation order of objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ObjectRegistry.h"

using engine::GameObject;
using engine::Object;
using engine::ObjectRegistry;

namespace {

struct Identity {
  std::uint32_t id;
  std::uint32_t generation;
};

Identity Of(const Object& o) {
  return {o.id(), o.generation()};
}

std::vector<std::string> Names(const ObjectRegistry& r) {
  std::vector<std::string> out;
  for (const auto& o : r.objects()) out.push_back(o ? o->name : "-");
  return out;
}

}  // namespace

TEST(ObjectRegistry, AnIdentityResolvesOnlyWhileItsObjectIsRegistered) {
  ObjectRegistry r;
  Object a, b, c;
  r.Register(a);
  r.Register(b);
  r.Register(c);
  const Identity ia = Of(a), ib = Of(b), ic = Of(c);
  EXPECT_NE(ia.id, 0u);
  EXPECT_NE(ia.id, ib.id);
  EXPECT_NE(ib.id, ic.id);

  r.Unregister(b);
  EXPECT_FALSE(b.alive());
  EXPECT_EQ(r.Resolve(ia.id, ia.generation), &a);
  EXPECT_EQ(r.Resolve(ib.id, ib.generation), nullptr);
  EXPECT_EQ(r.Resolve(ic.id, ic.generation), &c);
  // None, a wrong generation and ids past the end name nothing.
  EXPECT_EQ(r.Resolve(0, 0), nullptr);
  EXPECT_EQ(r.Resolve(ia.id, ia.generation + 1), nullptr);
  EXPECT_EQ(r.Resolve(ic.id + 100, ic.generation), nullptr);
  r.Unregister(a);
  r.Unregister(c);
}

TEST(ObjectRegistry, AFreedSlotIsReusedUnderANewGeneration) {
  ObjectRegistry r;
  Object first;
  r.Register(first);
  const Identity old = Of(first);
  r.Unregister(first);

  Object second;
  r.Register(second);
  ASSERT_EQ(second.id(), old.id) << "the slot should be reused for this test to mean anything";
  EXPECT_NE(second.generation(), old.generation);
  EXPECT_EQ(r.Resolve(old.id, old.generation), nullptr);
  EXPECT_EQ(r.Resolve(second.id(), second.generation()), &second);

  // Registered again, an object is a new identity: what named it before names nothing.
  const Identity before = Of(second);
  r.Unregister(second);
  r.Register(second);
  EXPECT_EQ(r.Resolve(before.id, before.generation), nullptr);
  EXPECT_EQ(r.Resolve(second.id(), second.generation()), &second);
  r.Unregister(second);
}

TEST(ObjectRegistry, AnIdentityFromAnEarlierRegistryNeverResolvesInALaterOne) {
  Identity old{};
  {
    ObjectRegistry earlier;
    Object o;
    earlier.Register(o);
    old = Of(o);
    earlier.Unregister(o);
  }
  ObjectRegistry later;
  Object o;
  later.Register(o);
  ASSERT_EQ(o.id(), old.id) << "both registries start at the same slot";
  EXPECT_EQ(later.Resolve(old.id, old.generation), nullptr);
  later.Unregister(o);
}

TEST(ObjectRegistry, RetiredObjectsLeaveTheCreationOrderAndAreFreedWhenAsked) {
  ObjectRegistry r;
  GameObject* made[4];
  for (int i = 0; i < 4; ++i) {
    auto o = std::make_unique<GameObject>(std::string(1, static_cast<char>('a' + i)));
    made[i] = o.get();
    r.Register(*o);
    r.Adopt(std::move(o));
  }
  EXPECT_EQ(Names(r), (std::vector<std::string>{"a", "b", "c", "d"}));

  r.Unregister(*made[1]);
  r.Retire(*made[1]);
  // A gap until the compaction, so a walk by index in progress stays in step.
  EXPECT_EQ(Names(r), (std::vector<std::string>{"a", "-", "c", "d"}));
  // Still readable: the callback that destroyed it may be running on it.
  EXPECT_EQ(made[1]->name, "b");
  r.Compact();
  EXPECT_EQ(Names(r), (std::vector<std::string>{"a", "c", "d"}));

  // After compaction the positions are renumbered: retiring the last takes the last.
  r.Unregister(*made[3]);
  r.Retire(*made[3]);
  r.Compact();
  EXPECT_EQ(Names(r), (std::vector<std::string>{"a", "c"}));
  auto e = std::make_unique<GameObject>("e");
  r.Register(*e);
  r.Adopt(std::move(e));
  EXPECT_EQ(Names(r), (std::vector<std::string>{"a", "c", "e"})) << "a new object comes last";
  r.FreeRetired();

  for (const auto& o : r.objects()) r.Unregister(*o);
  r.Clear();
  EXPECT_TRUE(r.objects().empty());
}
