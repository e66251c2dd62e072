// The world's objects, handles, destruction, activation, batches, the order of a frame and starting
// over.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/World.h"
#include "support/FixedFrame.h"

using engine::GameObject;
using engine::Handle;
using enginetest::AddProbe;
using enginetest::EngineTest;
using enginetest::Filter;
using enginetest::Probe;

namespace {

using support::kSixtieth;

// Checks an engine world from the outside: tests build objects and probe components, step frames
// by hand and compare the callback lines gathered in a journal with an expected list. The
// EngineTest fixture supplies the world, the journal and the log, while tests about a world's end,
// or needing a fresh world, build their own. With frames of 1/60 s and physics steps of 0.02 s,
// the FixedUpdate calls of a frame are known in advance. Take returns the journal and empties it,
// so where it is called decides what the next comparison sees. The coroutine here adds its line
// when started and again after each wait for a frame, and never ends by itself.
engine::Routine TickEveryFrame(enginetest::Journal& journal, std::string line) {
  for (;;) {
    // The text is a by-value parameter and lives in the coroutine's own frame across suspensions;
    // the journal is a reference and must outlive the routine.
    journal.Add(line);
    co_await engine::NextFrame{};
  }
}

// No test adds this component, so a lookup for it has to come back empty.
class Other : public engine::Component {};

}  // namespace

// ---- handles -----------------------------------------------------------------------------------

using HandleTest = EngineTest;

// DestroyImmediate works before it returns: no frame is stepped here, yet handles to the object
// and to its component both read as none.
TEST_F(HandleTest, ReadsNoneAfterDestroyImmediate) {
  GameObject* o = world->CreateObject("a");
  Probe* p = AddProbe(*o, journal, "a");
  Handle<GameObject> object(o);
  Handle<Probe> component(p);
  // Both handles must resolve first, or their being empty later would prove nothing.
  ASSERT_EQ(object.Get(), o);
  ASSERT_EQ(component.Get(), p);

  world->DestroyImmediate(o);

  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_TRUE(object == nullptr);
  EXPECT_EQ(component.Get(), nullptr);
}

// Destroy only marks the target: the call comes in the second frame's Update, LateUpdate of that
// frame still sees the target, and it is gone once Step returns.
TEST_F(HandleTest, DestroyTakesEffectWhenTheFrameEnds) {
  Handle<GameObject> target(world->CreateObject("target"));
  std::vector<bool> seenInLateUpdate;
  AddProbe(*world->CreateObject("killer"), journal, "killer", [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      // The frame count goes up before the callbacks run, so it reads 2 inside the second frame.
      if (world->frameCount() == 2) world->Destroy(target.Get());
    };
    // Adds one entry per frame, so two frames give two entries, the second of them taken after the
    // Destroy call.
    p.onLateUpdate = [&](Probe&) { seenInLateUpdate.push_back(static_cast<bool>(target)); };
  });

  Steps(1);
  EXPECT_TRUE(target);
  Steps(1);
  EXPECT_FALSE(target);
  // Still readable for the rest of the frame in which it was destroyed.
  EXPECT_EQ(seenInLateUpdate, (std::vector<bool>{true, true}));
}

// Called between frames, Destroy has no running frame to wait for, so the object lives through the
// whole next one. Until then both the handle and alive() report it as present.
TEST_F(HandleTest, DestroyBetweenFramesWaitsForTheNextFrameToEnd) {
  GameObject* o = world->CreateObject("a");
  Handle<GameObject> h(o);
  Steps(1);
  world->Destroy(o);
  EXPECT_TRUE(h);
  EXPECT_TRUE(o->alive());
  Steps(1);
  EXPECT_FALSE(h);
}

// One row of the delayed destroy table. The object must survive framesUntilGone - 1 frames after
// the call and be gone after one more.
struct DelayedDestroyCase {
  int framesBefore;  // frames stepped before the Destroy call
  double delay;
  double dt;
  double timeScale;
  int framesUntilGone;
};

// The delay counts scaled time and ends in the first frame that reaches it. A delay of 0.5 at 1/60
// s takes 30 frames, or 60 at half speed; 0.05 at 0.02 s is 2.5 frames and so takes 3.
TEST_F(HandleTest, DelayedDestroyCountsGameTime) {
  const DelayedDestroyCase cases[] = {
      {0, 0.5, 0.1, 1, 5},          {0, 0.5, kSixtieth, 1, 30},    {0, 0.55, kSixtieth, 1, 33},
      {0, 0.5, kSixtieth, 0.5, 60}, {0, 0.05, 0.02, 1, 3},         {0, 0.001, kSixtieth, 1, 1},
      {7, 0.1, kSixtieth, 1, 6},    {500, 0.55, kSixtieth, 1, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " dt " << c.dt << " scale " << c.timeScale
                                    << " after " << c.framesBefore << " frames");
    // The rows share one world, so the scale left by the row before is put back first; the leading
    // frames then run at normal speed.
    world->SetTimeScale(1);
    // Moves the clock away from zero, so the delay has to count from the call. After 500 frames of
    // summed fractions, 0.55 s must still take exactly 33.
    Steps(c.framesBefore, c.dt);
    world->SetTimeScale(c.timeScale);
    Handle<GameObject> h(world->CreateObject("doomed"));
    world->Destroy(h.Get(), c.delay);
    // For the row with a delay of 0.001 this steps no frames, and the next check says only that
    // the Destroy call itself leaves the object in place.
    Steps(c.framesUntilGone - 1, c.dt);
    EXPECT_TRUE(h) << "gone too early";
    Steps(1, c.dt);
    EXPECT_FALSE(h) << "still there";
  }
}

// Ten frames use up a third of the half second, the 200 frames at scale 0 add nothing, and the
// remaining third of a second takes 20 more: 19 leave the object alive and the last one ends it.
TEST_F(HandleTest, DelayedDestroyWaitsWhileTimeIsStopped) {
  Handle<GameObject> h(world->CreateObject("doomed"));
  world->Destroy(h.Get(), 0.5);
  Steps(10);
  world->SetTimeScale(0);
  Steps(200);
  EXPECT_TRUE(h);
  world->SetTimeScale(1);
  Steps(19);
  EXPECT_TRUE(h);
  Steps(1);
  EXPECT_FALSE(h);
}

// A handle must tell the old holder of a slot from the new one even though both have the same id,
// so the id alone can't decide whether it resolves.
TEST_F(HandleTest, AReusedSlotDoesNotRevive) {
  GameObject* first = world->CreateObject("first");
  Handle<GameObject> old(first);
  world->DestroyImmediate(first);
  Steps(1);
  GameObject* second = world->CreateObject("second");
  ASSERT_EQ(second->id(), old.id()) << "the slot should be reused for this test to mean anything";
  EXPECT_FALSE(old);
  // A handle taken from the new object does resolve, so it is the old handle that is out of date
  // and not the slot that is unusable.
  EXPECT_EQ(Handle<GameObject>(second).Get(), second);
}

// The handles are declared outside both worlds and outlive the first. Reading them must give none
// even when a second world has handed out the same ids again.
TEST(HandleAcrossWorlds, AHandleFromAnEarlierWorldNeverResolves) {
  Handle<GameObject> oldObject;
  Handle<engine::Component> oldComponent;
  {
    // The block ends this world before the next one is made, which leaves the two handles pointing
    // into a world that no longer exists.
    engine::World first;
    GameObject* o = first.CreateObject("old");
    oldObject = o;
    oldComponent = o->AddComponent<engine::Component>();
    ASSERT_TRUE(oldObject);
  }
  engine::World second;
  GameObject* o = second.CreateObject("new");
  auto* c = o->AddComponent<engine::Component>();
  // Equal ids are required here; with different ones the handles could fail to resolve merely
  // because their number was not in use.
  ASSERT_EQ(o->id(), oldObject.id());
  ASSERT_EQ(c->id(), oldComponent.id());
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldComponent);
}

// Conversion follows the class hierarchy upwards without a cast and is refused downwards. The two
// static_asserts settle this at compile time, the rest checks that the target stays the same.
TEST_F(HandleTest, DerivedConvertsToBase) {
  static_assert(std::is_convertible_v<Handle<Probe>, Handle<engine::Component>>);
  static_assert(!std::is_convertible_v<Handle<engine::Component>, Handle<Probe>>);
  Probe* p = AddProbe(*world->CreateObject(), journal, "p");
  Handle<Probe> derived(p);
  Handle<engine::Component> base = derived;
  Handle<engine::Object> object = base;
  EXPECT_EQ(base.Get(), p);
  EXPECT_EQ(object.Get(), static_cast<engine::Object*>(p));
  EXPECT_TRUE(base.SameTarget(derived));
  // Converting an empty handle gives an empty handle, not one that points at something.
  EXPECT_FALSE(Handle<engine::Component>(Handle<Probe>{}));

  // All three handles were made from one component, so its end must show through each static type,
  // and its object need not be destroyed for that.
  world->DestroyImmediate(p);
  EXPECT_FALSE(derived);
  EXPECT_FALSE(base);
  EXPECT_FALSE(object);
}

// ---- destruction -------------------------------------------------------------------------------

using DestroyTest = EngineTest;

// Destroying a root must reach components two levels down, with one OnDisable and then one
// OnDestroy for each, and leave an unrelated object running. Both ways of destroying are held to
// the same result.
TEST_F(DestroyTest, TakesChildrenAndComponentsWithIt) {
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    GameObject* root = world->CreateObject("root");
    GameObject* child = world->CreateObject("child", root);
    GameObject* grandchild = world->CreateObject("grandchild", child);
    GameObject* bystander = world->CreateObject("bystander");
    // Handles to the common base let objects and components share one list. A braced list is
    // evaluated from left to right, so the probes are created in the order written.
    std::vector<Handle<engine::Object>> gone = {root,
                                                child,
                                                grandchild,
                                                AddProbe(*root, journal, "root"),
                                                AddProbe(*child, journal, "child"),
                                                AddProbe(*grandchild, journal, "grandchild"),
                                                AddProbe(*grandchild, journal, "grandchild2")};
    Handle<Probe> kept(AddProbe(*bystander, journal, "bystander"));
    // A frame runs first so that the components have started, and the journal is then emptied to
    // leave only what the destruction causes.
    Steps(1);
    journal.Take();

    if (immediate) {
      world->DestroyImmediate(root);
    } else {
      world->Destroy(root);
      Steps(1);
    }

    for (const auto& h : gone) EXPECT_FALSE(h.GetObject());
    EXPECT_TRUE(kept);
    for (std::string label : {"root", "child", "grandchild", "grandchild2"}) {
      SCOPED_TRACE(label);
      EXPECT_EQ(journal.Count(label + ".OnDisable"), 1u);
      EXPECT_EQ(journal.Count(label + ".OnDestroy"), 1u);
      // After a deferred Destroy the journal also holds that last frame's Update lines. Filter
      // keeps lines by how they start, so "child.On" does not pick up the lines of "grandchild".
      auto mine = Filter(journal.lines, {label + ".On"});
      EXPECT_EQ(mine, (std::vector<std::string>{label + ".OnDisable", label + ".OnDestroy"}));
    }
    journal.Take();
    Steps(3);
    // "grandchild" has no dot here, so that it covers "grandchild2" as well.
    EXPECT_TRUE(Filter(journal.lines, {"root.", "child.", "grandchild"}).empty());
    EXPECT_EQ(journal.Count("bystander.Update"), 3u);
    // Without this the bystander of the first pass would go on updating in the second, and three
    // frames would count 6 updates instead of 3.
    world->DestroyImmediate(bystander);
    journal.Take();
  }
}

// OnDisable and OnDestroy are owed only to a component that had its Awake. One probe sits on an
// object that is inactive itself, the other below an inactive parent, and the two are destroyed in
// different ways.
TEST_F(DestroyTest, ComponentsNeverAwokenGetNoCallbacks) {
  GameObject* sleeper = world->CreateObject("sleeper");
  // This has to come before AddProbe: a component added to an active object outside a batch gets
  // Awake during the call.
  sleeper->SetActive(false);
  AddProbe(*sleeper, journal, "sleeper");
  GameObject* parent = world->CreateObject("parent");
  parent->SetActive(false);
  AddProbe(*world->CreateObject("inner", parent), journal, "inner");
  Steps(2);

  world->DestroyImmediate(sleeper);
  world->Destroy(parent);
  Steps(1);

  EXPECT_TRUE(journal.lines.empty());
}

// Deactivation already sent OnDisable, so destruction adds only OnDestroy. Reading the journal
// between the two steps shows which of them caused which line.
TEST_F(DestroyTest, AnInactiveAwokenComponentGetsOnDestroyWithoutASecondOnDisable) {
  GameObject* o = world->CreateObject("o");
  AddProbe(*o, journal, "p");
  Steps(1);
  o->SetActive(false);
  EXPECT_EQ(Filter(journal.Take(), {"p.On"}), (std::vector<std::string>{"p.OnEnable", "p.OnDisable"}));
  world->DestroyImmediate(o);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"p.OnDestroy"}));
}

// Destroying one of two components must send its closing callbacks, take it out of the object's
// list and leave the object and the other component working.
TEST_F(DestroyTest, DestroyingAComponentLeavesItsObject) {
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    GameObject* o = world->CreateObject("o");
    Probe* a = AddProbe(*o, journal, "a");
    Probe* b = AddProbe(*o, journal, "b");
    Handle<Probe> h(a);
    Steps(1);
    journal.Take();

    if (immediate) {
      world->DestroyImmediate(a);
    } else {
      // The deferred way leaves the component in use for one more frame, which is why the handle
      // still resolves and one more Update of "a" is counted.
      world->Destroy(a);
      EXPECT_TRUE(h);
      Steps(1);
      EXPECT_EQ(journal.Count("a.Update"), 1u);
    }

    EXPECT_FALSE(h);
    EXPECT_EQ(Filter(journal.Take(), {"a.On"}), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(o->alive());
    // "a" was added first and would have been the answer, so getting "b" shows that the lookup no
    // longer sees the destroyed one.
    EXPECT_EQ(o->GetComponent<Probe>(), b);
    EXPECT_EQ(o->components().size(), 1u);
    Steps(1);
    // The Take above emptied the journal, so these counts cover the single frame just stepped.
    EXPECT_EQ(journal.Count("a.Update"), 0u);
    EXPECT_EQ(journal.Count("b.Update"), 1u);
    world->DestroyImmediate(o);
    journal.Take();
  }
}

// The first two calls fall due at the end of the first frame. The third would fall due after six
// frames, when the object is long gone; ten frames go past that moment.
TEST_F(DestroyTest, DestroyTwiceInAFrameDestroysOnce) {
  GameObject* o = world->CreateObject("o");
  AddProbe(*o, journal, "p");
  world->Destroy(o);
  world->Destroy(o);
  world->Destroy(o, 0.1);
  Steps(10);
  EXPECT_EQ(journal.Count("p.OnDestroy"), 1u);
}

// A destruction callback that asks for the same destruction again must not run it twice.
TEST_F(DestroyTest, DestroyingAgainFromOnDestroyRunsCallbacksOnce) {
  struct Case {
    const char* name;
    bool componentOnly;  // destroy the child's probe rather than the whole hierarchy
    std::function<engine::Object*(Probe&)> victimOf;  // what the child's OnDestroy destroys at once
    // Labels that must get OnDisable and OnDestroy exactly once; a label left out must get
    // neither.
    std::vector<std::string> destroyed;
  };
  auto ownObject = [](Probe& p) -> engine::Object* { return &p.gameObject(); };
  auto itself = [](Probe& p) -> engine::Object* { return &p; };
  // Goes up the hierarchy, so a destruction that began at a child's component can grow to take in
  // the parent that was not part of it.
  auto parentObject = [](Probe& p) -> engine::Object* { return &p.transform().parent()->gameObject(); };
  // In the fourth row only the child's probe is destroyed, but its OnDestroy destroys the child
  // object. The second probe there goes too, the first is not called again, and the parent stays.
  // In the last row the same start ends with all three gone.
  const Case cases[] = {
      {"its own object", false, ownObject, {"parent", "child", "sibling"}},
      {"itself", false, itself, {"parent", "child", "sibling"}},
      {"its parent", false, parentObject, {"parent", "child", "sibling"}},
      {"its own object, when only it is destroyed", true, ownObject, {"child", "sibling"}},
      {"itself, when only it is destroyed", true, itself, {"child"}},
      {"its parent, when only it is destroyed", true, parentObject, {"parent", "child", "sibling"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = world->CreateObject("parent");
    GameObject* child = world->CreateObject("child", parent);
    AddProbe(*parent, journal, "parent");
    // The hook keeps references to the row and to the world, and the probe is destroyed before the
    // loop moves on to another row.
    Probe* p = AddProbe(*child, journal, "child", [&](Probe& probe) {
      probe.onDestroy = [&](Probe& self) { world->DestroyImmediate(c.victimOf(self)); };
    });
    // "sibling" is a second component on the child object, not another child of the parent.
    AddProbe(*child, journal, "sibling");
    // Drops the Awake and OnEnable lines of the setup.
    journal.Take();

    world->DestroyImmediate(c.componentOnly ? static_cast<engine::Object*>(p) : parent);

    for (std::string label : {"parent", "child", "sibling"}) {
      const bool destroyed = std::find(c.destroyed.begin(), c.destroyed.end(), label) != c.destroyed.end();
      EXPECT_EQ(journal.Count(label + ".OnDisable"), destroyed ? 1u : 0u) << label;
      EXPECT_EQ(journal.Count(label + ".OnDestroy"), destroyed ? 1u : 0u) << label;
    }
    // The two rows that end with only the child's side destroyed leave the parent alive, so it is
    // removed before the next row builds its own.
    world->DestroyImmediate(parent);
    journal.Take();
    Steps(1);
  }
}

// The world's destructor runs OnDestroy callbacks, and one of them creates 64 more objects in the
// same world. Those must still awake and be destroyed, and the object made after the spawner must
// get its OnDestroy once in spite of the additions.
TEST(WorldShutdown, ObjectsMadeWhileShuttingDownGoToo) {
  // Declared before the block because the world's destructor still writes to it through the
  // probes.
  enginetest::Journal journal;
  {
    engine::World world;
    AddProbe(*world.CreateObject("spawner"), journal, "spawner", [&](Probe& p) {
      p.onDestroy = [&](Probe&) {
        for (int i = 0; i < 64; ++i) AddProbe(*world.CreateObject("spawned"), journal, "spawned");
      };
    });
    AddProbe(*world.CreateObject("later"), journal, "later");
    world.Step(kSixtieth);
  }
  EXPECT_EQ(journal.Count("spawner.OnDestroy"), 1u);
  EXPECT_EQ(journal.Count("later.OnDestroy"), 1u);
  EXPECT_EQ(journal.Count("spawned.Awake"), 64u);
  EXPECT_EQ(journal.Count("spawned.OnDestroy"), 64u);
}

// ---- activation --------------------------------------------------------------------------------

using ActivationTest = EngineTest;

TEST_F(ActivationTest, ActiveInHierarchyFollowsAncestors) {
  GameObject* root = world->CreateObject("root");
  GameObject* mid = world->CreateObject("mid", root);
  GameObject* leaf = world->CreateObject("leaf", mid);
  GameObject* off = world->CreateObject("off");
  off->SetActive(false);

  // The three values are the expected activeInHierarchy after the action. Actions add up from row
  // to row, so the order of the table matters.
  struct Row {
    const char* action;
    std::function<void()> apply;
    bool root, mid, leaf;
  };
  // Switching mid on below an inactive root changes only its own flag. When root comes back, mid
  // and leaf follow without further calls because their own flags are on. Moving leaf under an
  // inactive object turns it off in the same way as a deactivated ancestor.
  const Row rows[] = {
      {"nothing", [] {}, true, true, true},
      {"mid off", [&] { mid->SetActive(false); }, true, false, false},
      {"root off", [&] { root->SetActive(false); }, false, false, false},
      {"mid on under an inactive root", [&] { mid->SetActive(true); }, false, false, false},
      {"root on", [&] { root->SetActive(true); }, true, true, true},
      {"leaf under an inactive object", [&] { leaf->transform.SetParent(&off->transform); }, true, true,
       false},
      {"leaf back under mid", [&] { leaf->transform.SetParent(&mid->transform); }, true, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.action);
    r.apply();
    EXPECT_EQ(root->activeInHierarchy(), r.root);
    EXPECT_EQ(mid->activeInHierarchy(), r.mid);
    EXPECT_EQ(leaf->activeInHierarchy(), r.leaf);
    // No action touches leaf's own flag, so only its ancestors can have changed the result above.
    EXPECT_TRUE(leaf->activeSelf());
  }
}

// Awake is put off until the component's object is first active in the hierarchy, and then comes
// only once; later activations send just OnEnable.
TEST_F(ActivationTest, AwakeWaitsForTheFirstActivation) {
  GameObject* parent = world->CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = world->CreateObject("child", parent);
  Probe* p = AddProbe(*child, journal, "c");
  EXPECT_FALSE(p->isActiveAndEnabled());
  Steps(3);
  EXPECT_TRUE(journal.lines.empty());

  // Awake and OnEnable come from inside SetActive, before any frame is stepped, while Start waits
  // for the next frame.
  parent->SetActive(true);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  Steps(2);
  auto frames = journal.Take();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "c.Start");
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "c.Update"), 2);

  parent->SetActive(false);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"c.OnEnable"}));
}

// What counts is the combination of the component being enabled and its object being active. A
// callback is sent when that combination changes, not whenever one of the two setters is called.
TEST_F(ActivationTest, SetEnabledSendsOnEnableAndOnDisableOnceEach) {
  GameObject* o = world->CreateObject("o");
  Probe* p = AddProbe(*o, journal, "p");
  journal.Take();

  struct Row {
    const char* action;
    std::function<void()> apply;
    std::vector<std::string> expected;
  };
  // Rows build on each other. After the component is disabled on an inactive object, activating
  // the object sends nothing, and OnEnable waits until the component is enabled too.
  const Row rows[] = {
      {"disable", [&] { p->SetEnabled(false); }, {"p.OnDisable"}},
      {"disable again", [&] { p->SetEnabled(false); }, {}},
      {"enable", [&] { p->SetEnabled(true); }, {"p.OnEnable"}},
      {"deactivate the object", [&] { o->SetActive(false); }, {"p.OnDisable"}},
      {"disable on an inactive object", [&] { p->SetEnabled(false); }, {}},
      {"activate with the component disabled", [&] { o->SetActive(true); }, {}},
      {"enable on an active object", [&] { p->SetEnabled(true); }, {"p.OnEnable"}},
      {"deactivate then enable again",
       [&] {
         // The component is still enabled at this point, so going inactive sends OnDisable; the
         // enable call after it changes nothing.
         o->SetActive(false);
         p->SetEnabled(true);
       },
       {"p.OnDisable"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.action);
    r.apply();
    EXPECT_EQ(journal.Take(), r.expected);
  }
}

// Three ways of silencing a component must have the same effect: no FixedUpdate, Update or
// LateUpdate while it lasts, then all of them again without a second Start.
TEST_F(ActivationTest, SilencedComponentsGetNoFrameCallbacks) {
  struct Way {
    const char* name;
    // One function both silences and restores, as told by the flag, so each way is undone by the
    // same setter that applied it.
    std::function<void(GameObject& parent, GameObject& object, Probe& p, bool silenced)> apply;
  };
  const Way ways[] = {
      {"component disabled", [](GameObject&, GameObject&, Probe& p, bool s) { p.SetEnabled(!s); }},
      {"object inactive", [](GameObject&, GameObject& o, Probe&, bool s) { o.SetActive(!s); }},
      {"parent inactive", [](GameObject& parent, GameObject&, Probe&, bool s) { parent.SetActive(!s); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GameObject* parent = world->CreateObject("parent");
    GameObject* o = world->CreateObject("o", parent);
    Probe* p = AddProbe(*o, journal, "p");
    Steps(3);
    // Makes sure physics steps do reach the probe, or their absence while silenced would mean
    // nothing.
    ASSERT_GT(journal.Count("p.FixedUpdate"), 0u);

    way.apply(*parent, *o, *p, true);
    journal.Take();
    Steps(6);
    EXPECT_TRUE(Filter(journal.lines, {"p.FixedUpdate", "p.Update", "p.LateUpdate"}).empty());

    way.apply(*parent, *o, *p, false);
    journal.Take();
    Steps(3);
    EXPECT_EQ(journal.Count("p.Update"), 3u);
    EXPECT_EQ(journal.Count("p.LateUpdate"), 3u);
    // After nine frames 0.15 s have passed, which is seven physics steps with 0.01 s left over.
    // The next three frames raise the remainder to about 0.027, 0.023 and 0.02, so each has one
    // step. Twelve frames make 0.2 s, or ten whole steps, and the next way begins with nothing
    // left over.
    EXPECT_EQ(journal.Count("p.FixedUpdate"), 3u);
    EXPECT_EQ(journal.Count("p.Start"), 0u);
    world->DestroyImmediate(parent);
  }
}

// Start belongs to the first frame in which the component is enabled, not to its creation, and
// neither disabling it nor toggling its object afterwards brings a second one.
TEST_F(ActivationTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsWhileDisabled) {
  GameObject* o = world->CreateObject("o");
  Probe* p = AddProbe(*o, journal, "p", [](Probe& probe) { probe.SetEnabled(false); });
  // The setup function disables the probe before OnEnable is due. On an active object even a
  // disabled component gets Awake, but no OnEnable.
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"p.Awake"}));
  Steps(3);
  EXPECT_TRUE(journal.lines.empty());

  p->SetEnabled(true);
  Steps(1);
  // OnEnable comes from the SetEnabled call, the rest from the fourth frame, which has one physics
  // step; Start goes ahead of it.
  EXPECT_EQ(journal.Take(),
            (std::vector<std::string>{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));

  p->SetEnabled(false);
  Steps(1);
  // Toggles the object while the component is disabled, then enables the component, so that both
  // conditions have changed since Start ran.
  o->SetActive(false);
  o->SetActive(true);
  p->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(journal.Count("p.Start"), 0u);
  EXPECT_EQ(journal.Count("p.Update"), 2u);
}

// Here the component has already had Awake and OnEnable when its object goes inactive. The pending
// Start must neither run meanwhile nor be lost.
TEST_F(ActivationTest, StartWaitsWhileTheObjectIsInactive) {
  GameObject* o = world->CreateObject("o");
  AddProbe(*o, journal, "p");
  o->SetActive(false);
  Steps(2);
  EXPECT_EQ(journal.Count("p.Start"), 0u);
  o->SetActive(true);
  // Removes the OnEnable sent by the activation, so that Start can be checked as the first line of
  // the frame.
  journal.Take();
  Steps(1);
  ASSERT_FALSE(journal.lines.empty());
  EXPECT_EQ(journal.lines.front(), "p.Start");
}

// Awake and OnEnable run inside the creating call, even before the next component's Update. Start,
// Update and LateUpdate wait for the next frame, since this frame's Update phase is already under
// way.
TEST_F(ActivationTest, AComponentMadeDuringUpdateFirstUpdatesNextFrame) {
  AddProbe(*world->CreateObject("spawner"), journal, "spawner", [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      if (world->frameCount() == 2) AddProbe(*world->CreateObject("late"), self.journal(), "new");
    };
  });
  AddProbe(*world->CreateObject("after"), journal, "after");
  // The first frame brings the Start calls of the two standing components, which are then dropped.
  Steps(1);
  journal.Take();

  Steps(1);
  // Leaving all "new." lines in the filter also proves that no LateUpdate reaches the new
  // component in this frame.
  EXPECT_EQ(Filter(journal.Take(), {"spawner.Update", "new.", "after.Update", "after.LateUpdate"}),
            (std::vector<std::string>{"spawner.Update", "new.Awake", "new.OnEnable", "after.Update",
                                      "after.LateUpdate"}));
  Steps(1);
  EXPECT_EQ(Filter(journal.Take(), {"new."}),
            (std::vector<std::string>{"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}));
}

// Start calls are also made after the physics steps, so a component made in FixedUpdate is ready
// for Update in the same frame. It gets no FixedUpdate for the step that created it.
TEST_F(ActivationTest, AComponentMadeDuringFixedUpdateStartsAndUpdatesTheSameFrame) {
  AddProbe(*world->CreateObject("spawner"), journal, "spawner", [&](Probe& p) {
    p.onFixedUpdate = [&](Probe& self) {
      // With frames of 1/60 s the second is the first one with a physics step, so this runs there
      // once.
      if (world->frameCount() == 2) AddProbe(*world->CreateObject("late"), self.journal(), "new");
    };
  });
  Steps(2);
  EXPECT_EQ(
      Filter(journal.Take(), {"new."}),
      (std::vector<std::string>{"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"}));
}

// Templates stay silent through frames, toggling and destruction, and neither the lookup by type
// nor the walk over objects reports them.
TEST_F(ActivationTest, TemplatesNeverTakePartInAFrame) {
  GameObject* egg = world->CreateTemplate("egg");
  GameObject* shell = world->CreateTemplate("shell", egg);
  GameObject* yolk = world->CreateObject("yolk", egg);  // a child of a template is a template too
  Probe* p = AddProbe(*egg, journal, "egg");
  AddProbe(*shell, journal, "shell");
  AddProbe(*yolk, journal, "yolk");
  EXPECT_TRUE(shell->isTemplate());
  EXPECT_TRUE(yolk->isTemplate());

  Steps(5);
  // On an ordinary object these four calls would send Awake, OnEnable and OnDisable.
  egg->SetActive(false);
  egg->SetActive(true);
  p->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), nullptr);
  int seen = 0;
  world->ForEachObject([&](GameObject&) { ++seen; });
  EXPECT_EQ(seen, 0);
  EXPECT_FALSE(p->isActiveAndEnabled());
  world->DestroyImmediate(egg);
  Steps(1);

  EXPECT_TRUE(journal.lines.empty());
}

// The answer depends on creation order among components that are active now. An older one that
// becomes active goes ahead of younger ones at once, and the order in which they were activated
// plays no part.
TEST_F(ActivationTest, FindFirstObjectOfTypeReturnsTheFirstActiveInCreationOrder) {
  GameObject* a = world->CreateObject("a");
  a->SetActive(false);
  Probe* pa = AddProbe(*a, journal, "a");
  GameObject* parent = world->CreateObject("parent");
  parent->SetActive(false);
  Probe* pb = AddProbe(*world->CreateObject("b", parent), journal, "b");
  GameObject* c = world->CreateObject("c");
  Probe* pc = AddProbe(*c, journal, "c");
  Probe* pd = AddProbe(*world->CreateObject("d"), journal, "d");
  AddProbe(*world->CreateTemplate("t"), journal, "t");

  // The first two probes are passed over, one on an inactive object and one below an inactive
  // parent.
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pc);
  EXPECT_EQ(world->FindFirstObjectOfType<Other>(), nullptr);
  c->SetActive(false);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pd);
  parent->SetActive(true);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pb);
  a->SetActive(true);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pa);
  world->DestroyImmediate(a);
  world->DestroyImmediate(parent);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pd);
  Steps(1);
  // This one is activated last, but was created before the probe on "d" and so takes first place
  // again.
  c->SetActive(true);
  EXPECT_EQ(world->FindFirstObjectOfType<Probe>(), pc);
}

// ---- batches -----------------------------------------------------------------------------------

using BatchTest = EngineTest;

// A batch holds back Awake until all its members exist, then awakes components in the order they
// were created, not object by object: "a2" sits on the first object but comes after "b".
TEST_F(BatchTest, AwakeRunsAtEndBatchInCreationOrder) {
  std::vector<int> objectsSeenInAwake;
  auto countObjects = [&](Probe&) {
    int n = 0;
    world->ForEachObject([&](GameObject&) { ++n; });
    objectsSeenInAwake.push_back(n);
  };
  world->BeginBatch();
  GameObject* a = world->CreateObject("a");
  AddProbe(*a, journal, "a", [&](Probe& p) { p.onAwake = countObjects; });
  AddProbe(*world->CreateObject("b"), journal, "b");
  AddProbe(*a, journal, "a2");
  // A frame stepped inside the batch must not wake the members or send them Start or Update.
  Steps(1);
  EXPECT_TRUE(journal.lines.empty());

  world->EndBatch();

  EXPECT_EQ(Filter(journal.Take(), {"a.Awake", "b.Awake", "a2.Awake"}),
            (std::vector<std::string>{"a.Awake", "b.Awake", "a2.Awake"}));
  // Only the first probe has the counting hook, so there is one entry. It reads 2 because both
  // objects were already there at the first Awake.
  EXPECT_EQ(objectsSeenInAwake, (std::vector<int>{2}));
  Steps(1);
  EXPECT_EQ(Filter(journal.Take(), {"a.Start", "b.Start", "a2.Start"}),
            (std::vector<std::string>{"a.Start", "b.Start", "a2.Start"}));
}

// Closing the inner batch wakes nothing, since its members wait together with those of the outer
// one. One EndBatch too many throws instead of being ignored.
TEST_F(BatchTest, NestedBatchesAwakeWhenTheOuterOneCloses) {
  world->BeginBatch();
  AddProbe(*world->CreateObject("a"), journal, "a");
  world->BeginBatch();
  AddProbe(*world->CreateObject("b"), journal, "b");
  world->EndBatch();
  EXPECT_TRUE(journal.lines.empty());
  world->EndBatch();
  EXPECT_EQ(Filter(journal.Take(), {"a.Awake", "b.Awake"}), (std::vector<std::string>{"a.Awake", "b.Awake"}));
  EXPECT_THROW(world->EndBatch(), std::logic_error);
}

// Closing a batch awakes only members that are active by then. An inactive one falls back to the
// ordinary rule and awakes at its first activation, even long after the batch.
TEST_F(BatchTest, InactiveMembersAwakeOnActivation) {
  world->BeginBatch();
  GameObject* off = world->CreateObject("off");
  off->SetActive(false);
  AddProbe(*off, journal, "off");
  GameObject* flipped = world->CreateObject("flipped");
  flipped->SetActive(false);
  AddProbe(*flipped, journal, "flipped");
  flipped->SetActive(true);  // activation inside the batch still waits for its end
  EXPECT_TRUE(journal.lines.empty());
  world->EndBatch();
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"flipped.Awake", "flipped.OnEnable"}));
  off->SetActive(true);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

// Members destroyed while waiting must be passed over when the batch closes, also after frames
// have gone by in between. They had no Awake, so they get no OnDestroy either.
TEST_F(BatchTest, ABatchOpenAcrossFramesSurvivesDestroyedMembers) {
  world->BeginBatch();
  GameObject* gone = world->CreateObject("gone");
  AddProbe(*gone, journal, "gone");
  Probe* alsoGone = AddProbe(*world->CreateObject("kept"), journal, "alsoGone");
  AddProbe(alsoGone->gameObject(), journal, "kept");
  world->DestroyImmediate(gone);
  // Destroys a single component; its object lives on and keeps the second probe waiting in the
  // batch.
  world->DestroyImmediate(alsoGone);
  Steps(2);
  EXPECT_TRUE(journal.lines.empty());

  world->EndBatch();

  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"kept.Awake", "kept.OnEnable"}));
}

// ---- the frame ---------------------------------------------------------------------------------

using FrameTest = EngineTest;

// Pins the whole order: Start, physics steps, Update, routines, late systems in the order they
// were added, LateUpdate, and last the destruction asked for during the frame.
TEST_F(FrameTest, OneFrameRunsThePhasesInOrder) {
  // The victim's object is made first but its probe last, and its lines come last in each phase,
  // so order follows the components and not their objects.
  GameObject* victim = world->CreateObject("v");
  AddProbe(*world->CreateObject("a"), journal, "a", [&](Probe& p) {
    // A routine runs up to its first wait inside StartRoutine, which puts its first line between
    // the Start calls of "a" and "b". From the next frame on it resumes after the Update phase.
    p.onStart = [&](Probe& self) { self.StartRoutine(TickEveryFrame(journal, "routine")); };
    p.onUpdate = [&](Probe&) {
      if (world->frameCount() == 2) world->Destroy(victim);
    };
  });
  AddProbe(*world->CreateObject("b"), journal, "b");
  AddProbe(*victim, journal, "v");
  world->AddLateSystem([&] { journal.Add("late"); });
  world->AddLateSystem([&] { journal.Add("late2"); });
  journal.Take();

  using L = std::vector<std::string>;
  Steps(1);  // 1/60 s: no physics step yet
  EXPECT_EQ(journal.Take(), (L{"a.Start", "routine", "b.Start", "v.Start", "a.Update", "b.Update", "v.Update",
                               "late", "late2", "a.LateUpdate", "b.LateUpdate", "v.LateUpdate"}));
  Steps(1);
  // Destroy was called in Update, yet the victim still gets Update and LateUpdate before its
  // OnDisable and OnDestroy.
  EXPECT_EQ(journal.Take(), (L{"a.FixedUpdate", "b.FixedUpdate", "v.FixedUpdate", "a.Update", "b.Update",
                               "v.Update", "routine", "late", "late2", "a.LateUpdate", "b.LateUpdate",
                               "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
  // Made between frames, so its Start opens the next frame and it takes part in that frame's
  // physics step.
  AddProbe(*world->CreateObject("c"), journal, "c");
  journal.Take();
  Steps(1);
  EXPECT_EQ(journal.Take(),
            (L{"c.Start", "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update", "b.Update",
               "c.Update", "routine", "late", "late2", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

// The probes are added to two objects in turn, so a walk object by object would give a different
// order from the expected one.
TEST_F(FrameTest, ComponentsRunInCreationOrderWithinAPhase) {
  GameObject* first = world->CreateObject("first");
  GameObject* second = world->CreateObject("second");
  AddProbe(*second, journal, "s1");
  AddProbe(*first, journal, "f1");
  AddProbe(*second, journal, "s2");
  Steps(2);
  for (const char* phase : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
    SCOPED_TRACE(phase);
    // The leading dot keeps FixedUpdate and LateUpdate lines from being counted as Update.
    std::string p = std::string(".") + phase;
    std::vector<std::string> got;
    for (const auto& l : journal.lines)
      if (l.ends_with(p) && l.size() == 2 + p.size()) got.push_back(l);
    std::vector<std::string> once = {"s1" + p, "f1" + p, "s2" + p};
    std::vector<std::string> expected = once;
    // In two frames Update and LateUpdate run twice. Start runs once, and so does FixedUpdate,
    // because the first 1/60 s is shorter than a physics step.
    if (p != ".Start" && p != ".FixedUpdate") expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(got, expected);
  }
}

// A frame walks only the components whose class has the callback; what each class has is told
// at compile time, and a component made by hand is walked in every phase as before.
namespace {
// Base for components that note their calls in one shared list. Note uses the pointer without
// checking it, so the pointer must be set before a frame runs such a component.
struct Logged : engine::Component {
  static inline std::vector<std::string>* log = nullptr;
  std::string label;
  void Note(const char* what) { log->push_back(label + "." + what); }
};
struct OnlyUpdate : Logged {
  void Update() override { Note("Update"); }
};
struct OnlyLate : Logged {
  void LateUpdate() override { Note("LateUpdate"); }
};
struct OnlyFixed : Logged {
  void FixedUpdate() override { Note("FixedUpdate"); }
};
struct InheritsUpdate : OnlyUpdate {};  // its base's Update runs
// Overrides no callback, so no frame phase has a reason to visit it.
struct Silent : Logged {};
}  // namespace

// The checks happen while compiling. An override inherited from a base counts like one of the
// class itself, and Probe, which has all the frame callbacks, gives the full set.
TEST(FrameCallbacksOf, TellsWhichCallbacksAClassHas) {
  using engine::Component;
  static_assert(Component::FrameCallbacksOf<Silent>() == 0);
  static_assert(Component::FrameCallbacksOf<OnlyUpdate>() == engine::kUpdateCallback);
  static_assert(Component::FrameCallbacksOf<OnlyLate>() == engine::kLateUpdateCallback);
  static_assert(Component::FrameCallbacksOf<OnlyFixed>() == engine::kFixedUpdateCallback);
  static_assert(Component::FrameCallbacksOf<InheritsUpdate>() == engine::kUpdateCallback);
  static_assert(Component::FrameCallbacksOf<Probe>() == engine::kEveryFrameCallback);
  SUCCEED();
}

// A component can come from AddComponent by type, from a ready-made pointer, from the registry or
// from copying a template. Whichever way is used, its callbacks must run once per phase and in
// creation order.
TEST_F(FrameTest, EveryWayOfMakingAComponentKeepsItsCallbacksInCreationOrder) {
  std::vector<std::string> calls;
  // The list is local to this test, so the shared pointer is cleared again at the end to keep it
  // from dangling.
  Logged::log = &calls;
  auto& registry = engine::TypeRegistry::Global();
  registry.AddComponent<OnlyUpdate>("FrameOnlyUpdate");
  registry.AddComponent<OnlyLate>("FrameOnlyLate");
  registry.AddComponent<InheritsUpdate>("FrameInheritsUpdate");
  // The static_cast is valid only because each component labelled here derives from Logged.
  auto made = [](engine::Component* c, const char* label) { static_cast<Logged*>(c)->label = label; };

  GameObject* a = world->CreateObject("a");
  made(a->AddComponent<OnlyUpdate>(), "u1");
  made(a->AddComponent<Silent>(), "s");
  made(a->AddComponent(std::make_unique<OnlyLate>()), "l1");  // made by hand: walked in every phase
  made(a->AddComponent(registry.FindComponent("FrameOnlyLate")->create()), "l2");
  made(a->AddComponent<OnlyFixed>(), "f");
  // The components on the template itself get no frames; the u2 and u3 lines come from the copy,
  // which carries the labels over. If the template ran as well, each would appear twice per frame.
  GameObject* original = world->CreateTemplate("t");
  made(original->AddComponent(registry.FindComponent("FrameOnlyUpdate")->create()), "u2");
  made(original->AddComponent<InheritsUpdate>(), "u3");
  world->Instantiate(*original);  // a copy keeps its class's callbacks

  Steps(2);  // the second frame has the first physics step
  const std::vector<std::string> frame = {"u1.Update", "u2.Update", "u3.Update", "l1.LateUpdate",
                                          "l2.LateUpdate"};
  // The first frame gives five calls. The second puts the single FixedUpdate ahead of the same
  // five, which makes eleven.
  std::vector<std::string> expected = frame;
  expected.push_back("f.FixedUpdate");
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(calls, expected);
  Logged::log = nullptr;
}

// One row of the physics step table. The length of stepsPerFrame is also the number of frames to
// run.
struct FixedStepCase {
  double dt;
  double timeScale;
  std::vector<int> stepsPerFrame;
};

TEST(FrameSteps, PhysicsStepsFollowScaledTime) {
  // Time left over from a frame carries into the next. At dt 0.05 two steps leave 0.01, the next
  // frame has 0.06 and takes three, and so on in turn. At 1/60 s six frames make 0.1 s, exactly
  // five steps, so the seventh has none. Scale 0.5 with dt 0.1 behaves like dt 0.05.
  const FixedStepCase cases[] = {
      {kSixtieth, 1, {0, 1, 1, 1, 1, 1, 0, 1}},
      {0.05, 1, {2, 3, 2, 3, 2, 3}},
      {0.02, 1, {1, 1, 1, 1}},
      {0.01, 1, {0, 1, 0, 1, 0, 1}},
      {0.1, 0.5, {2, 3, 2, 3}},
      {kSixtieth, 0, {0, 0, 0, 0, 0}},
      {0.2, 1, {10, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.timeScale);
    // A fresh world per case: the step remainder carries over from frame to frame.
    enginetest::Journal journal;
    std::vector<double> fixedDeltas, updateDeltas;
    std::vector<int> steps;
    engine::World world;
    world.SetTimeScale(c.timeScale);
    AddProbe(*world.CreateObject(), journal, "p", [&](Probe& p) {
      p.onFixedUpdate = [&](Probe&) {
        ++steps.back();
        // During FixedUpdate the clock reports the length of a physics step, and during Update the
        // scaled length of the frame, so both are recorded where they are read.
        fixedDeltas.push_back(world.clock().deltaTime());
      };
      p.onUpdate = [&](Probe&) { updateDeltas.push_back(world.clock().deltaTime()); };
    });
    for (std::size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
      // The hook counts into the last entry, so the frame's entry must exist before Step runs.
      steps.push_back(0);
      world.Step(c.dt);
    }
    EXPECT_EQ(steps, c.stepsPerFrame);
    for (double d : fixedDeltas) EXPECT_DOUBLE_EQ(d, 0.02);
    // Update runs once per frame even at scale 0, where each delta is 0.
    ASSERT_EQ(updateDeltas.size(), c.stepsPerFrame.size());
    for (double d : updateDeltas) EXPECT_DOUBLE_EQ(d, c.dt * c.timeScale);
    const double frames = static_cast<double>(c.stepsPerFrame.size());
    // Many small additions gather rounding error, so the totals are compared with a tolerance.
    // Only the unscaled time and the frame count go on while the scale is 0.
    EXPECT_NEAR(world.time(), frames * c.dt * c.timeScale, 1e-9);
    EXPECT_NEAR(world.unscaledTime(), frames * c.dt, 1e-9);
    EXPECT_EQ(world.frameCount(), c.stepsPerFrame.size());
  }
}

// A throwing callback must not stop the frame: the error is logged, the next component on the same
// object gets its call, and the thrower is called again in later frames.
TEST_F(FrameTest, AnExceptionFromACallbackIsReportedAndTheFrameGoesOn) {
  struct Case {
    const char* callback;
    // Pointer to the hook member that throws in this row, so one setup serves all four callbacks.
    Probe::Hook Probe::*hook;
  };
  const Case cases[] = {
      {"Start", &Probe::onStart},
      {"FixedUpdate", &Probe::onFixedUpdate},
      {"Update", &Probe::onUpdate},
      {"LateUpdate", &Probe::onLateUpdate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    log.lines.clear();
    const std::string message = std::string(c.callback) + " exploded";
    GameObject* o = world->CreateObject();
    AddProbe(*o, journal, "bad",
             [&](Probe& p) { p.*c.hook = [message](Probe&) { throw std::runtime_error(message); }; });
    AddProbe(*o, journal, "good");
    journal.Take();
    Steps(3);
    EXPECT_TRUE(log.Contains(message));
    EXPECT_EQ(journal.Count("good.Start"), 1u);
    EXPECT_GT(journal.Count("good.FixedUpdate"), 0u);
    // The two are compared with each other because the number of physics steps differs between
    // rows. Each row takes four frames, so the leftover time differs at its start: the first row
    // has 2 steps in its three frames, the third has 3.
    EXPECT_EQ(journal.Count("good.FixedUpdate"), journal.Count("bad.FixedUpdate"));
    EXPECT_EQ(journal.Count("good.Update"), 3u);
    EXPECT_EQ(journal.Count("good.LateUpdate"), 3u);
    // The thrower itself keeps getting its callbacks.
    EXPECT_EQ(journal.Count("bad.Update"), 3u);
    EXPECT_EQ(journal.Count("bad.LateUpdate"), 3u);
    world->DestroyImmediate(o);
    Steps(1);
  }
}

// The report must name the callback, the class with its namespace, the object and the exception's
// own text. This also holds for callbacks that run outside a frame, whose exceptions must not come
// out of the call that caused them.
TEST_F(FrameTest, AReportedErrorSaysWhichCallbackOfWhichClassOnWhichObjectThrew) {
  struct Case {
    const char* callback;
    Probe::Hook Probe::*hook;
  };
  const Case cases[] = {
      {"Awake", &Probe::onAwake},
      {"OnEnable", &Probe::onEnable},
      {"Start", &Probe::onStart},
      {"Update", &Probe::onUpdate},
      {"FixedUpdate", &Probe::onFixedUpdate},
      {"LateUpdate", &Probe::onLateUpdate},
      {"OnDisable", &Probe::onDisable},
      {"OnDestroy", &Probe::onDestroy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    log.lines.clear();
    GameObject* o = world->CreateObject("Board");
    AddProbe(*o, journal, "bad",
             [&](Probe& p) { p.*c.hook = [](Probe&) { throw std::runtime_error("it broke"); }; });
    // The frames reach Start, Update, FixedUpdate and LateUpdate; the deactivation then reaches
    // OnDisable and the destruction OnDestroy, so in each row the chosen hook does throw.
    Steps(3);
    o->SetActive(false);
    world->DestroyImmediate(o);
    Steps(1);
    const std::string expected = std::string(c.callback) + " of enginetest::Probe on \"Board\": it broke";
    ASSERT_FALSE(log.lines.empty());
    // A callback that runs each frame reports each time, so several lines may appear, all of them
    // alike and with nothing else in between.
    for (const auto& line : log.lines) {
      EXPECT_EQ(line.level, engine::LogLevel::Error);
      EXPECT_EQ(line.message, expected);
    }
  }
}

// A path starts at a root and goes down by child names. If the first root of that name lacks the
// rest of the path, later roots of the same name are tried, and a template of that name is never
// the answer.
TEST(WorldFindObject, FindsByPathFromARootSkippingTemplatesAndTheDead) {
  engine::World w;
  w.CreateTemplate("UI");
  engine::GameObject* first = w.CreateObject("UI");
  engine::GameObject* second = w.CreateObject("UI");
  engine::GameObject* panel = w.CreateObject("Panel", second);
  engine::GameObject* label = w.CreateObject("Label", panel);
  EXPECT_EQ(w.FindObject("UI"), first) << "the first of that name, not the template";
  EXPECT_EQ(w.FindObject("UI/Panel/Label"), label) << "a later root of the name holds the path";
  EXPECT_EQ(w.FindObject("Panel"), nullptr) << "only roots start a path";
  EXPECT_EQ(w.FindObject("UI/Missing"), nullptr);
  w.DestroyImmediate(first);
  // No frame has passed since the destruction, so the dead root is passed over at once.
  EXPECT_EQ(w.FindObject("UI"), second);
}

// ---- component lookups -------------------------------------------------------------------------

namespace {

// A lookup for Shape also accepts Round and Square. Square is final, so only that exact class can
// match a lookup for it.
class Shape : public engine::Component {};
class Round : public Shape {};
class Square final : public Shape {};
class Label : public engine::Component {};
class Sound : public engine::Component {};
class Light : public engine::Component {};

// The first live component of class T, looked up the long way.
template <class T>
T* FirstOf(const GameObject& o) {
  // The dynamic_cast lets a derived class count as its base, so a Round found first is the answer
  // for Shape.
  for (const auto& c : o.components())
    if (c->alive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

}  // namespace

using ComponentLookupTest = EngineTest;

// GetComponent keeps its last answers; after every change to the object's components each class
// must still get what a walk over the list finds.
TEST_F(ComponentLookupTest, KeptAnswersFollowEveryChangeOfTheComponents) {
  GameObject* o = world->CreateObject("unit");
  // The changes share these pointers: a later row destroys what an earlier one made, so the rows
  // can't be reordered freely.
  Round* round = nullptr;
  Shape* shape = nullptr;
  Square* square = nullptr;
  Label* label = nullptr;
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  // The answer for Shape moves with the rows: the round one, then the plain one once the round is
  // destroyed, then the square, and finally the new round one. Empty answers must give way too, as
  // Round reads none for a while and is then added again.
  const Change changes[] = {
      {"none yet", [] {}},
      {"a round shape", [&] { round = o->AddComponent<Round>(); }},
      {"a plain shape after it", [&] { shape = o->AddComponent<Shape>(); }},
      {"a label and a square", [&] { label = o->AddComponent<Label>(), square = o->AddComponent<Square>(); }},
      {"the round shape destroyed at once", [&] { world->DestroyImmediate(round); }},
      {"the label destroyed at the frame's end, still there", [&] { world->Destroy(label); }},
      {"the frame ended", [&] { Steps(1); }},
      {"the plain shape destroyed at once", [&] { world->DestroyImmediate(shape); }},
      {"another label", [&] { label = o->AddComponent<Label>(); }},
      {"the square gone and a round one in its place",
       [&] {
         world->DestroyImmediate(square);
         Steps(1);
         round = o->AddComponent<Round>();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    // Twice each, and more classes than answers are kept, so that both kept and new answers count.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(o->GetComponent<Shape>(), FirstOf<Shape>(*o));
      EXPECT_EQ(o->GetComponent<Round>(), FirstOf<Round>(*o));
      EXPECT_EQ(o->GetComponent<Square>(), FirstOf<Square>(*o));
      EXPECT_EQ(o->GetComponent<Label>(), FirstOf<Label>(*o));
      // Sound and Light are never added, so their answer has to stay empty through all the
      // changes.
      EXPECT_EQ(o->GetComponent<Sound>(), FirstOf<Sound>(*o));
      EXPECT_EQ(o->GetComponent<Light>(), FirstOf<Light>(*o));
      EXPECT_EQ(o->GetComponent<engine::Component>(), FirstOf<engine::Component>(*o));
    }
  }
  EXPECT_NE(o->GetComponent<Round>(), nullptr) << "the last change left a round shape";
}

// ---- starting over -------------------------------------------------------------------------------

using StartOverTest = EngineTest;

// StartOver must bring back time, random streams, settings, routines and input as in a new world
// and destroy the ordinary objects, while templates stay. Each is disturbed first so that a
// skipped reset would show.
TEST_F(StartOverTest, LeavesTheTemplatesAndMakesEverythingElseAsNew) {
  GameObject* kept = world->CreateTemplate("kept");
  GameObject* root = world->CreateObject("root");
  Probe* probe = AddProbe(*root, journal, "root");
  world->CreateObject("child", root);
  // Thirty frames at a quarter of normal speed are 0.125 s, far short of the 10 s delay, so this
  // object is still alive when StartOver is called.
  Handle<GameObject> timed(world->CreateObject("timed"));
  world->Destroy(timed.Get(), 10);
  world->StartRoutine(*probe, TickEveryFrame(journal, "tick"));
  world->SetTimeScale(0.25);
  world->displaySettings().targetFrameRate = 30;
  engine::NavMesh::AddNavMeshData(nullptr);
  world->SetPointer({10, 10}, true);
  Steps(30);
  // Draws move both streams away from their beginning, so the later comparison with fresh streams
  // can tell whether they were reset.
  world->gameRandom().NextU32();
  world->engineRandom().NextU32();
  // Drops the lines of the routine so far, so that any "tick" counted at the end would come from
  // after StartOver.
  journal.Take();

  world->StartOver();

  // Objects removed by StartOver get their closing callbacks as in any other destruction.
  EXPECT_EQ(journal.Count("root.OnDestroy"), 1u);
  EXPECT_FALSE(timed);
  std::size_t live = 0;
  world->ForEachObject([&](GameObject&) { ++live; });
  // The walk over objects leaves templates out, so it counts 0 although the kept template is
  // alive.
  EXPECT_EQ(live, 0u);
  EXPECT_TRUE(kept->alive());
  EXPECT_EQ(world->runningRoutineCount(), 0u);
  EXPECT_EQ(world->time(), 0);
  EXPECT_EQ(world->unscaledTime(), 0);
  EXPECT_EQ(world->frameCount(), 0u);
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_EQ(world->displaySettings().targetFrameRate, engine::DisplaySettings{}.targetFrameRate);
  EXPECT_TRUE(world->navMesh().history().empty());
  EXPECT_FALSE(world->pointer().held);
  // Both streams start again from the fixture's seed; the game's stream differs from the engine's
  // by its second argument.
  EXPECT_EQ(world->gameRandom().NextU32(), engine::RandomStream(seed, 1).NextU32());
  EXPECT_EQ(world->engineRandom().NextU32(), engine::RandomStream(seed).NextU32());

  // The next run plays on: a new object gets its callbacks, the routine of before stays gone.
  AddProbe(*world->CreateObject("again"), journal, "again");
  Steps(2);
  EXPECT_EQ(journal.Count("again.Update"), 2u);
  EXPECT_EQ(journal.Count("tick"), 0u);
}
