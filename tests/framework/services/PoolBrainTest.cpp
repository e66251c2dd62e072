// The object pools: start-up from the definitions folder, hand-outs and take-backs, the bound, the
// delayed return on the game clock, the errors and their messages, and level changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "engine/world/Instantiate.h"
#include "framework/FrameworkScene.h"
#include "framework/services/PoolBrain.h"
#include "support/FixedFrame.h"
#include "support/TempDir.h"

namespace fwtest {
namespace {

using engine::GameObject;
using engine::Handle;
using Vandrel::Core::Enum::Enum_PoolObject;
using Vandrel::Core::Level::LevelBrain;
using Vandrel::Core::Pool::IPoolable;
using Vandrel::Core::Pool::MissingFieldException;
using Vandrel::Core::Pool::MissingMemberException;
using Vandrel::Core::Pool::PoolBrain;
using Vandrel::Core::Pool::PoolObjectClass;

using support::kSixtieth;
// These texts are compared letter for letter, spelling included, with the key's decimal digits
// appended: key 7 without a pool gives kNoPool followed by 7.
const std::string kNoPool = "[PoolBrain] Target Pool cant find with name : ";
const std::string kFull = "[PoolBrain] Target pool alredy reached full capacity : ";
const std::string kNotActive = "[PoolBrain] Target Object is not in this pools active list : ";

Enum_PoolObject Key(std::int32_t n) {
  return static_cast<Enum_PoolObject>(n);
}

// Compares each axis with a tolerance of 1e-4, since world positions come out of float arithmetic.
// Returning an AssertionResult lets a failure print both vectors. A NaN fails, because no
// comparison with it is true.
testing::AssertionResult Near(const engine::Vec3& got, const engine::Vec3& want) {
  const engine::Vec3 d = got - want;
  if (std::fabs(d.x) <= 1e-4f && std::fabs(d.y) <= 1e-4f && std::fabs(d.z) <= 1e-4f)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                     << want.x << ", " << want.y << ", " << want.z << ")";
}
// Rotations compared by the angle between them; single precision leaves a few hundredths of a degree.
bool SameTurn(const engine::Quat& a, const engine::Quat& b) {
  return engine::Quat::Angle(a, b) < 0.1f;
}

// One static list that components created from JSON can reach without being given it. It outlives
// a test, so SetUp empties it, and some tests clear it again before the step they watch.
std::vector<std::string>& Notices() {
  static std::vector<std::string> notices;
  return notices;
}

// A member's component that hears of its hand-outs and take-backs, with the member's activation and
// parent at that moment.
class PoolNote final : public engine::Component, public IPoolable {
 public:
  void OnPooled() override { Note("pooled"); }
  void OnSpawned() override { Note("spawned"); }

 private:
  // Activation and parent are written down at the moment of the call, so the text proves the order
  // of steps: "spawned active under X" means that activation and reparenting were both done before
  // the notice.
  void Note(const char* what) {
    const engine::Transform* parent = transform().parent();
    Notices().push_back(std::string(what) + (gameObject().activeSelf() ? " active" : " inactive") +
                        " under " + (parent ? parent->gameObject().name : "none"));
  }
};

// A second one on the same object, never told: only the first is.
class OtherNote final : public engine::Component, public IPoolable {
 public:
  void OnPooled() override { Notices().push_back("other pooled"); }
  void OnSpawned() override { Notices().push_back("other spawned"); }
};

// The three-level fixture content, plus pool definitions written by each test. The member template
// is placed, turned and scaled, so a return to rest shows which values it takes.
class Pools : public SceneTest {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    r.AddComponent<PoolNote>("PoolNote");
    r.AddComponent<OtherNote>("OtherNote");
    // Works on a copy, so that what a test writes leaves the shared fixtures alone. All content is
    // in place before SceneTest::SetUp runs.
    std::filesystem::copy(MM_TEST_FIXTURES "/levels", content.root(),
                          std::filesystem::copy_options::recursive);
    // PoolNote stands before OtherNote, which makes it the first IPoolable on the object.
    // Position, turn and scale all differ from plain defaults, so it shows when one of them is
    // kept or dropped.
    content.Write("Prefabs/Ball.json", R"({"type": "Template", "object": {"name": "Ball",
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [{"type": "PoolNote"}, {"type": "OtherNote"}]}})");
    content.Write("Prefabs/Cube.json", R"({"type": "Template", "object": {"name": "Cube"}})");
    Notices().clear();
    SceneTest::SetUp();
  }

  // Writes one pool definition as JSON. It has to run before Start, when the definitions are read.
  // The file name decides the load order, and the pool name is what a key is matched with. A null
  // templ becomes a JSON null, a definition without a template. The name goes in unescaped, so it
  // must hold no quote or backslash.
  void Define(const std::string& file, const std::string& name, const char* templ, int spawn, bool limited,
              int max) {
    content.Write("PoolObject/Datas/" + file + ".json",
                  R"({"type": "PoolObjectData", "poolName": ")" + name + R"(", "templateObject": )" +
                      (templ ? std::string(R"({"asset": "Prefabs/)") + templ + "\"}" : std::string("null")) +
                      R"(, "spawnCount": )" + std::to_string(spawn) + R"(, "isLimited": )" +
                      (limited ? "true" : "false") + R"(, "maxCount": )" + std::to_string(max) + "}");
  }
  void Start() {
    BuildScene();
    pools = PoolBrain::Instance();
    ASSERT_NE(pools, nullptr);
    levels = LevelBrain::Instance();
  }
  // The index follows the load order of the definition files, not the order of the Define calls;
  // at() throws if there is no such pool.
  const PoolObjectClass& Pool(std::size_t i) const { return pools->Pools().at(i); }
  static std::vector<GameObject*> Objects(const std::vector<Handle<GameObject>>& list) {
    std::vector<GameObject*> out;
    for (const auto& h : list) out.push_back(h.Get());
    return out;
  }
  // Runs f and gives the text of what it throws. The fixed answer for a call that returns normally
  // makes an absent exception show up as a plain text mismatch.
  template <class F>
  static std::string MessageOf(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  const support::TempDir& content = OwnContent();
  PoolBrain* pools = nullptr;
  LevelBrain* levels = nullptr;
};

TEST_F(Pools, WithoutDefinitionsTheManagerIsOffAndEveryKeyIsMissingByItsDigits) {
  Start();
  EXPECT_FALSE(pools->gameObject().activeSelf());
  EXPECT_TRUE(pools->Pools().empty());
  GameObject* stranger = world->CreateObject("Stranger");
  // The two extremes check that the digits are written out over the whole range, sign included.
  // The manager is inactive here, and each call must still answer with its own error.
  for (std::int32_t n : {0, 7, -3, INT32_MAX, INT32_MIN}) {
    const std::string want = kNoPool + std::to_string(n);
    SCOPED_TRACE(n);
    EXPECT_THROW(pools->SpawnObject(Key(n)), MissingMemberException);
    EXPECT_EQ(MessageOf([&] { pools->SpawnObject(Key(n)); }), want);
    EXPECT_EQ(MessageOf([&] { pools->SpawnObject(Key(n), engine::Vec3{1, 1, 1}); }), want);
    EXPECT_EQ(MessageOf([&] { pools->DestroyObject(Key(n), stranger); }), want);
    EXPECT_EQ(MessageOf([&] { pools->DestroyObject(Key(n), stranger, 1.0f); }), want);
    EXPECT_EQ(MessageOf([&] { pools->DestroyAllObjectsByPool(Key(n)); }), want);
  }
  EXPECT_NO_THROW(pools->DestroyAllObjects());
}

TEST_F(Pools, AKeyFindsThePoolNamedWithItsDigitsAndNoOther) {
  Define("a", "12", "Cube", 0, false, 0);
  Define("b", "-4", "Cube", 0, false, 0);
  // Names are matched as text, not read as numbers: key 7 passes by 007, key 5 passes by a 5 with
  // a space in front, and key 0 does not land on Spark.
  Define("c", "007", "Cube", 0, false, 0);
  Define("d", "Spark", "Cube", 0, false, 0);
  Define("e", "", "Cube", 0, false, 0);
  Define("f", " 5", "Cube", 0, false, 0);
  Start();
  EXPECT_TRUE(pools->gameObject().activeSelf());
  struct Case {
    std::int32_t key;
    bool found;
  } cases[] = {{12, true}, {-4, true}, {7, false}, {0, false}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.found)
      EXPECT_NE(pools->SpawnObject(Key(c.key)), nullptr);
    else
      EXPECT_EQ(MessageOf([&] { pools->SpawnObject(Key(c.key)); }), kNoPool + std::to_string(c.key));
  }
}

TEST_F(Pools, OfTwoDefinitionsWithOneNameTheFirstLoadedWins) {
  // Written in the opposite order to the file names, so finding the Ball pool at index 0 shows
  // that the file names decide.
  Define("b second", "3", "Cube", 1, false, 0);
  Define("a first", "3", "Ball", 2, false, 0);
  Start();
  ASSERT_EQ(pools->Pools().size(), 2u) << "both are loaded";
  EXPECT_EQ(Pool(1).TotalCount(), 1);
  // The first two hand-outs use up the prewarmed pair and the next two each make a new member,
  // which gives the total of 4.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pools->SpawnObject(Key(3))->name, "Ball");
  EXPECT_EQ(Pool(0).TotalCount(), 4);
  EXPECT_EQ(Pool(1).TotalCount(), 1) << "the later one is never reached";
}

TEST_F(Pools, ABoundOfTwoRefusesAThirdUntilOneComesBack) {
  Define("ball", "1", "Ball", 0, true, 2);
  Start();
  EXPECT_EQ(Pool(0).TotalCount(), 0);
  GameObject* first = pools->SpawnObject(Key(1));
  GameObject* second = pools->SpawnObject(Key(1));
  EXPECT_NE(first, second);
  EXPECT_TRUE(Pool(0).IsFullCapacity());

  EXPECT_THROW(pools->SpawnObject(Key(1)), MissingMemberException);
  EXPECT_EQ(MessageOf([&] { pools->SpawnObject(Key(1)); }), kFull + "1");
  EXPECT_EQ(Objects(Pool(0).activeObjects), (std::vector<GameObject*>{first, second}))
      << "a refusal changes nothing";
  EXPECT_TRUE(Pool(0).passiveObjects.empty());

  // One return leaves one resting member, so the next hand-out reuses it without a new copy and
  // the total stays at 2.
  pools->DestroyObject(Key(1), first);
  EXPECT_EQ(pools->SpawnObject(Key(1)), first);
  EXPECT_EQ(Pool(0).TotalCount(), 2);
}

TEST_F(Pools, APrewarmOfFiveOverABoundOfTwoServesFiveInPrewarmOrder) {
  // The bound matters only when a new copy would be needed. All 5 prewarmed members go out
  // although the bound is 2, and the sixth request, with none resting, is refused.
  Define("ball", "1", "Ball", 5, true, 2);
  Start();
  const std::vector<GameObject*> resting = Objects(Pool(0).passiveObjects);
  ASSERT_EQ(resting.size(), 5u);
  for (GameObject* m : resting) {
    EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(m->transform.parent(), &pools->transform());
  }
  std::vector<GameObject*> handed;
  for (int i = 0; i < 5; ++i) handed.push_back(pools->SpawnObject(Key(1)));
  EXPECT_EQ(handed, resting);
  EXPECT_EQ(MessageOf([&] { pools->SpawnObject(Key(1)); }), kFull + "1");
}

TEST_F(Pools, AnUnboundedPoolGrowsByOneWhileNoneRests) {
  // The last argument is a maximum of 1, but isLimited is false, so it has no effect and the pool
  // grows to 20.
  Define("cube", "2", "Cube", 1, false, 1);
  Start();
  std::vector<GameObject*> handed;
  for (int i = 1; i <= 20; ++i) {
    handed.push_back(pools->SpawnObject(Key(2)));
    EXPECT_EQ(Pool(0).TotalCount(), std::max(i, 1));
  }
  pools->DestroyObject(Key(2), handed[7]);
  EXPECT_EQ(pools->SpawnObject(Key(2)), handed[7]);
  EXPECT_EQ(Pool(0).TotalCount(), 20);
}

TEST_F(Pools, HandingOutActivatesUnderTheLevelThenTells) {
  Define("ball", "1", "Ball", 1, false, 0);
  Start();
  GameObject* level = levels->currentLevelObject.Get();
  ASSERT_NE(level, nullptr);
  // Drops anything noted during start-up, so the list below holds this one hand-out alone.
  Notices().clear();
  GameObject* m = pools->SpawnObject(Key(1));
  EXPECT_TRUE(m->activeInHierarchy());
  EXPECT_EQ(m->transform.parent(), &level->transform);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"spawned active under " + level->name}))
      << "only the first IPoolable is told, after activation";
}

TEST_F(Pools, TheFormsPlaceTheMemberAfterTheHandOut) {
  Define("ball", "1", "Ball", 0, false, 0);
  Start();
  GameObject* holder = world->CreateObject("Holder");
  // Moved and scaled so that local and world values differ: a member that kept its local scale
  // here would end up at 2 * 4 = 8. To keep its world scale of 2 it needs a local scale of 2 / 4 =
  // 0.5.
  holder->transform.localPosition = {10, 0, 0};
  holder->transform.localScale = {4, 4, 4};

  GameObject* plain = pools->SpawnObject(Key(1));
  // The copy is made under the manager at the template's local position, and moving it under the
  // level keeps its world place, hence the manager's transform of (1, 2, 3).
  EXPECT_TRUE(Near(plain->transform.position(), pools->transform().TransformPoint({1, 2, 3})))
      << "left where it was made";

  GameObject* placed = pools->SpawnObject(Key(1), engine::Vec3{5, 6, 7});
  EXPECT_TRUE(Near(placed->transform.position(), {5, 6, 7}));

  const engine::Quat turn = engine::Quat::Euler(10, 20, 30);
  GameObject* turned = pools->SpawnObject(Key(1), engine::Vec3{-1, 0, 2}, turn);
  EXPECT_TRUE(Near(turned->transform.position(), {-1, 0, 2}));
  EXPECT_TRUE(SameTurn(turned->transform.rotation(), turn));

  GameObject* parented = pools->SpawnObject(Key(1), &holder->transform);
  EXPECT_EQ(parented->transform.parent(), &holder->transform);
  EXPECT_TRUE(Near(parented->transform.position(), plain->transform.position()))
      << "keeps its world placement";
  EXPECT_TRUE(Near(parented->transform.lossyScale(), {2, 2, 2}));
}

TEST_F(Pools, AReturnedMemberRestsAtTheManagersOriginWithTheTemplatesTurnAndScale) {
  Define("ball", "1", "Ball", 0, false, 0);
  Start();
  // With the manager moved and turned, the checks below tell local values from world values. The
  // position is zero in the manager's space, the turn is the template's in world space, (0, 90, 0)
  // in spite of the manager's 45 degrees, and the scale is the template's as a local value.
  pools->transform().localPosition = {3, -1, 4};
  pools->transform().localRotation = engine::Quat::Euler(0, 0, 45);
  GameObject* holder = world->CreateObject("Holder");
  holder->transform.localScale = {5, 5, 5};
  GameObject* m = pools->SpawnObject(Key(1), engine::Vec3{9, 9, 9}, engine::Quat::Euler(33, 44, 55));
  m->transform.SetParent(&holder->transform, true);
  m->transform.localScale = {0.5f, 7, 1};
  Notices().clear();

  pools->DestroyObject(Key(1), m);

  EXPECT_EQ(m->transform.parent(), &pools->transform());
  EXPECT_TRUE(Near(m->transform.localPosition, {0, 0, 0}));
  EXPECT_TRUE(Near(m->transform.position(), {3, -1, 4}));
  EXPECT_TRUE(SameTurn(m->transform.rotation(), engine::Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Near(m->transform.localScale, {2, 2, 2}));
  EXPECT_FALSE(m->activeSelf());
  EXPECT_EQ(Notices(), (std::vector<std::string>{"pooled active under PoolBrain"}))
      << "told at rest under the manager, just before it is deactivated";
  EXPECT_EQ(Objects(Pool(0).passiveObjects), (std::vector<GameObject*>{m}));
}

TEST_F(Pools, ReturningWhatThePoolHasNotHandedOutIsAMissingField) {
  Define("ball", "1", "Ball", 0, false, 0);
  Define("cube", "2", "Cube", 0, false, 0);
  Start();
  GameObject* ball = pools->SpawnObject(Key(1));
  GameObject* cube = pools->SpawnObject(Key(2));
  // Handed out and then taken back, so it belongs to the pool of key 1 but rests there, while ball
  // stays out for the checks at the end.
  GameObject* returned = pools->SpawnObject(Key(1));
  pools->DestroyObject(Key(1), returned);
  GameObject* stranger = world->CreateObject("Stranger");
  struct Case {
    const char* label;
    std::int32_t key;
    GameObject* target;
  } cases[] = {{"another pool's member", 1, cube},
               {"the other way round", 2, ball},
               {"already returned", 1, returned},
               {"never a member", 2, stranger},
               {"none", 1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(pools->DestroyObject(Key(c.key), c.target), MissingFieldException);
    EXPECT_EQ(MessageOf([&] { pools->DestroyObject(Key(c.key), c.target); }),
              kNotActive + std::to_string(c.key));
    // The delayed form checks the target at the call, before any waiting, and answers with the
    // same message.
    EXPECT_EQ(MessageOf([&] { pools->DestroyObject(Key(c.key), c.target, 0.5f); }),
              kNotActive + std::to_string(c.key));
  }
  EXPECT_EQ(Objects(Pool(0).activeObjects), (std::vector<GameObject*>{ball}));
  EXPECT_EQ(Objects(Pool(1).activeObjects), (std::vector<GameObject*>{cube}));
  EXPECT_EQ(world->runningRoutineCount(), 0u) << "a refused delayed return starts no wait";
}

TEST_F(Pools, ADelayedReturnComesBackAfterThatMuchGameTime) {
  Define("ball", "1", "Ball", 0, false, 0);
  Start();
  GameObject* m = pools->SpawnObject(Key(1));
  // Half a second is 30 frames of a sixtieth. Frames 1 to 10 count, 11 to 100 pass with the clock
  // stopped, and counting goes on from 101: frame 119 makes 10 + 19 = 29 and frame 120 makes 30.
  pools->DestroyObject(Key(1), m, 0.5f);
  EXPECT_TRUE(m->activeSelf()) << "the call returns at once";
  StepTo(10, kSixtieth);
  world->SetTimeScale(0);
  StepTo(100, kSixtieth);
  EXPECT_TRUE(m->activeSelf()) << "the wait stands still with the game clock";
  world->SetTimeScale(1);
  StepTo(119, kSixtieth);
  EXPECT_TRUE(m->activeSelf()) << "29 frames of game time: not yet";
  StepTo(120, kSixtieth);
  EXPECT_FALSE(m->activeSelf());
  EXPECT_EQ(Objects(Pool(0).passiveObjects), (std::vector<GameObject*>{m}));
}

TEST_F(Pools, ADelayedReturnOfAMemberReturnedMeanwhileFailsWhenTheWaitEnds) {
  Define("ball", "1", "Ball", 0, false, 0);
  Start();
  GameObject* m = pools->SpawnObject(Key(1));
  pools->DestroyObject(Key(1), m, 0.25f);
  // The immediate return does not cancel the wait already running. When that ends, after 0.25 * 60
  // = 15 frames, the member is no longer on the active list and the second take-back fails.
  pools->DestroyObject(Key(1), m);
  StepTo(14, kSixtieth);
  EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
  StepTo(15, kSixtieth);
  // Thrown out of the wait's routine, and logged saying so.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error),
            (Lines{"routine of Vandrel::Core::Pool::PoolBrain on \"PoolBrain\": " + kNotActive + "1"}));
  EXPECT_EQ(Objects(Pool(0).passiveObjects), (std::vector<GameObject*>{m}));
}

TEST_F(Pools, ReturningAllComesBackInHandOutOrder) {
  Define("ball", "1", "Ball", 0, false, 0);
  Define("cube", "2", "Cube", 0, false, 0);
  Start();
  GameObject* a = pools->SpawnObject(Key(1));
  GameObject* c1 = pools->SpawnObject(Key(2));
  GameObject* b = pools->SpawnObject(Key(1));
  GameObject* c2 = pools->SpawnObject(Key(2));
  GameObject* c = pools->SpawnObject(Key(1));
  // Taking a back and handing it out again moves it to the end of the active list, so the order
  // goes from a, b, c to b, c, a.
  pools->DestroyObject(Key(1), a);
  a = pools->SpawnObject(Key(1));  // now the last handed out

  pools->DestroyAllObjectsByPool(Key(1));
  EXPECT_EQ(Objects(Pool(0).passiveObjects), (std::vector<GameObject*>{b, c, a}));
  EXPECT_EQ(Objects(Pool(1).activeObjects), (std::vector<GameObject*>{c1, c2}))
      << "the other pool is left alone";

  // Puts one ball out again, so that DestroyAllObjects meets a pool with both active and resting
  // members beside one whose members are all active.
  pools->SpawnObject(Key(1));
  pools->DestroyAllObjects();
  EXPECT_TRUE(Pool(0).activeObjects.empty());
  EXPECT_TRUE(Pool(1).activeObjects.empty());
  EXPECT_EQ(Objects(Pool(1).passiveObjects), (std::vector<GameObject*>{c1, c2}));
  for (GameObject* m : {a, b, c, c1, c2}) EXPECT_FALSE(m->activeSelf());
}

TEST_F(Pools, ALevelChangeTakesBackWhatHangsUnderTheLevelBeforeItGoes) {
  Define("ball", "1", "Ball", 0, true, 2);
  Define("cube", "2", "Cube", 0, false, 0);
  Start();
  GameObject* holder = world->CreateObject("Holder");
  // Handles show whether the members outlive the level: one still hanging below it at its
  // destruction would go too, and its handle would turn false.
  Handle<GameObject> underLevel(pools->SpawnObject(Key(1)));
  Handle<GameObject> elsewhere(pools->SpawnObject(Key(1), &holder->transform));
  // Of another pool, hung under a member: it leaves the level together with that member.
  Handle<GameObject> deeper(pools->SpawnObject(Key(2), &underLevel->transform));

  levels->LoadNextLevel();

  ASSERT_TRUE(underLevel);
  ASSERT_TRUE(deeper);
  EXPECT_FALSE(underLevel->activeSelf());
  EXPECT_FALSE(deeper->activeSelf());
  // Both come back to the manager separately, so deeper does not stay attached to underLevel. The
  // member under holder hangs outside the level and therefore stays handed out.
  EXPECT_EQ(underLevel->transform.parent(), &pools->transform());
  EXPECT_EQ(deeper->transform.parent(), &pools->transform());
  EXPECT_EQ(Objects(Pool(0).activeObjects), (std::vector<GameObject*>{elsewhere.Get()}));
  EXPECT_TRUE(Pool(1).activeObjects.empty());
  EXPECT_EQ(Pool(0).TotalCount(), 2) << "nothing lost, so the bound still has room for what it had";
  // The bound of 2 is used up by elsewhere and underLevel, so this request succeeds only because
  // underLevel is resting and can be reused.
  GameObject* next = pools->SpawnObject(Key(1));
  EXPECT_EQ(next, underLevel.Get()) << "kept for the next level, not copied again";
  EXPECT_EQ(next->transform.parent(), &levels->currentLevelObject->transform);
}

TEST_F(Pools, AMemberDestroyedByOthersNoLongerCountsAgainstTheBound) {
  Define("ball", "1", "Ball", 1, true, 1);
  Start();
  GameObject* m = pools->SpawnObject(Key(1));
  // Destroyed without going through the pool, which then has to leave the dead member out of its
  // count. Otherwise the bound of 1 would stay filled and the next request would be refused.
  world->DestroyImmediate(m);
  EXPECT_EQ(Pool(0).TotalCount(), 0);
  EXPECT_FALSE(Pool(0).IsFullCapacity());
  GameObject* fresh = pools->SpawnObject(Key(1));
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(Objects(Pool(0).activeObjects), (std::vector<GameObject*>{fresh}));
}

TEST_F(Pools, ADefinitionWithoutATemplateIsReportedAndMakesNoMember) {
  // Three members are asked for in advance with nothing to copy. One error is logged for the whole
  // definition, not one for each member, and the pool stays listed but empty.
  Define("ball", "1", nullptr, 3, false, 0);
  Start();
  const Lines errors = log.Messages(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("[PoolBrain]"), std::string::npos);
  EXPECT_EQ(Pool(0).TotalCount(), 0);
  EXPECT_THROW(pools->SpawnObject(Key(1)), MissingMemberException);
  EXPECT_TRUE(levels->currentLevelObject) << "the rest of the start-up went on";
}

}  // namespace
}  // namespace fwtest
