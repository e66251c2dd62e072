#include <gtest/gtest.h>

#include "framework/FrameworkScene.h"
#include "framework/base/Singleton.h"

namespace fwtest {
namespace {

// A manager of the tests' own, so no other test's lookups share its cache.
class Keeper final : public Vandrel::Core::Singleton<Keeper> {};
// A second manager class: its cache is separate from Keeper's.
class Porter final : public Vandrel::Core::Singleton<Porter> {};

class SingletonTest : public WorldTest {
 protected:
  void TearDown() override {
    Keeper::SetApplicationIsQuitting(false);
    WorldTest::TearDown();
  }
  std::size_t ObjectCount() const {
    std::size_t n = 0;
    world->ForEachObject([&](engine::GameObject&) { ++n; });
    return n;
  }
};

TEST_F(SingletonTest, NoneWithNoManagerInTheSceneAndNothingIsCreated) {
  world->CreateObject("Unrelated");
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(SingletonTest, NoneWithoutAWorld) {
  world.reset();
  EXPECT_EQ(Keeper::Instance(), nullptr);
}

TEST_F(SingletonTest, AManagerAddedAfterAMissIsFoundByTheNextAccess) {
  ASSERT_EQ(Keeper::Instance(), nullptr);
  Keeper* added = Add<Keeper>("Keeper");
  EXPECT_EQ(Keeper::Instance(), added);
}

// A miss is remembered until the scene changes; each way a manager can come into the scene after
// one must be seen by the next access.
TEST_F(SingletonTest, AManagerWokenAfterAMissIsFoundByTheNextAccess) {
  Keeper* asleep = Add<Keeper>("Asleep");
  asleep->gameObject().SetActive(false);
  ASSERT_EQ(Keeper::Instance(), nullptr);
  ASSERT_EQ(Keeper::Instance(), nullptr);
  asleep->gameObject().SetActive(true);
  EXPECT_EQ(Keeper::Instance(), asleep);
}

TEST_F(SingletonTest, AManagerMovedUnderAnActiveParentAfterAMissIsFoundByTheNextAccess) {
  engine::GameObject* off = world->CreateObject("Off");
  off->SetActive(false);
  engine::GameObject* on = world->CreateObject("On");
  Keeper* keeper = Add<Keeper>("Keeper");
  keeper->transform().SetParent(&off->transform);
  ASSERT_EQ(Keeper::Instance(), nullptr);
  keeper->transform().SetParent(&on->transform);
  EXPECT_EQ(Keeper::Instance(), keeper);
}

TEST_F(SingletonTest, AMissInOneWorldDoesNotStandInTheNext) {
  // The same number of changes in both worlds before the access.
  Rebuild();
  world->CreateObject("Unrelated")->AddComponent<Porter>();
  ASSERT_EQ(Keeper::Instance(), nullptr);
  Rebuild();
  Keeper* keeper = world->CreateObject("Keeper")->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), keeper);
}

TEST_F(SingletonTest, WithTwoManagersEveryAccessReturnsTheFirstCreated) {
  Keeper* first = Add<Keeper>("First");
  Add<Keeper>("Second");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_TRUE(log.lines.empty());  // duplicates are not reported
}

TEST_F(SingletonTest, TheSearchSkipsInactiveObjects) {
  Keeper* asleep = Add<Keeper>("Asleep");
  asleep->gameObject().SetActive(false);
  Keeper* awake = Add<Keeper>("Awake");
  EXPECT_EQ(Keeper::Instance(), awake);
}

TEST_F(SingletonTest, EachManagerClassHasItsOwnCache) {
  Keeper* keeper = Add<Keeper>("Keeper");
  EXPECT_EQ(Porter::Instance(), nullptr);
  Porter* porter = Add<Porter>("Porter");
  EXPECT_EQ(Keeper::Instance(), keeper);
  EXPECT_EQ(Porter::Instance(), porter);
}

TEST_F(SingletonTest, AfterTheCachedObjectIsDestroyedTheNextAccessFindsAnotherLiveOne) {
  Keeper* first = Add<Keeper>("First");
  Keeper* second = Add<Keeper>("Second");
  ASSERT_EQ(Keeper::Instance(), first);
  world->DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Keeper::Instance(), second);
  world->DestroyImmediate(&second->gameObject());
  EXPECT_EQ(Keeper::Instance(), nullptr);
}

TEST_F(SingletonTest, AfterTheCachedComponentAloneIsDestroyedTheNextAccessSearchesAgain) {
  Keeper* first = Add<Keeper>("First");
  Keeper* second = Add<Keeper>("Second");
  ASSERT_EQ(Keeper::Instance(), first);
  world->DestroyImmediate(first);
  EXPECT_EQ(Keeper::Instance(), second);
}

TEST_F(SingletonTest, ADestroyedManagerIsNotHandedOutOnceItsMemoryIsFreed) {
  Keeper* first = Add<Keeper>("First");
  ASSERT_EQ(Keeper::Instance(), first);
  world->Destroy(&first->gameObject());
  world->Step(0.02);  // the end of the frame destroys and frees it
  EXPECT_EQ(Keeper::Instance(), nullptr);
}

TEST_F(SingletonTest, ADeactivatedCachedManagerStaysCached) {
  Keeper* first = Add<Keeper>("First");
  Keeper* second = Add<Keeper>("Second");
  ASSERT_EQ(Keeper::Instance(), first);
  first->gameObject().SetActive(false);
  // A fresh search would now yield the second one; the cache is refilled only after destruction.
  EXPECT_EQ(Keeper::Instance(), first);
  world->DestroyImmediate(&first->gameObject());
  EXPECT_EQ(Keeper::Instance(), second);
}

TEST_F(SingletonTest, AManagerCachedInAnEarlierWorldIsNotHandedOutInTheNext) {
  Add<Keeper>("Old");
  ASSERT_NE(Keeper::Instance(), nullptr);
  Rebuild();
  EXPECT_EQ(Keeper::Instance(), nullptr);
  Keeper* fresh = Add<Keeper>("New");
  EXPECT_EQ(Keeper::Instance(), fresh);
}

TEST_F(SingletonTest, WhileQuittingNoneEvenWhenCached) {
  Keeper* keeper = Add<Keeper>("Keeper");
  ASSERT_EQ(Keeper::Instance(), keeper);
  Keeper::SetApplicationIsQuitting(true);
  EXPECT_EQ(Keeper::Instance(), nullptr);
  // Quitting is set per manager class.
  Porter* porter = Add<Porter>("Porter");
  EXPECT_EQ(Porter::Instance(), porter);
  Keeper::SetApplicationIsQuitting(false);
  EXPECT_EQ(Keeper::Instance(), keeper);
}

}  // namespace
}  // namespace fwtest
