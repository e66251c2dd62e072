// The pointer: sampling at the start of a frame, and routing presses, drags and releases to the
// object a ray from the main camera hits.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/world/Pointer.h"
#include "engine/world/World.h"
#include "support/PointerGestures.h"

using engine::BoxCollider;
using engine::Camera;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using enginetest::EngineTest;

namespace {

// Writes "<label>.<callback>@<frame>" for the pointer callbacks and Update.
class Touchable : public engine::Component {
 public:
  // Keeps the address of the list, not a copy, so all Touchables of a test write into one list and
  // their lines stand in the order of the calls.
  Touchable(std::vector<std::string>& journal, std::string label)
      : journal_(&journal), label_(std::move(label)) {}
  // Off by default, so the expected lists hold pointer callbacks only, unless a test asks for
  // Update too.
  void Update() override {
    if (recordUpdate) Record("Update");
  }
  void OnPointerDown() override { Record("Down"); }
  void OnPointerDrag() override { Record("Drag"); }
  void OnPointerUp() override { Record("Up"); }
  bool recordUpdate = false;

 private:
  void Record(const char* what) {
    // The frame number is read when the callback runs, so a callback that comes a frame early or
    // late changes the line.
    journal_->push_back(label_ + "." + what + "@" + std::to_string(engine::Time::frameCount()));
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

// Each callback throws its own text, so a test can match each logged error with the callback it
// came from.
class Brittle : public engine::Component {
 public:
  void OnPointerDown() override { throw std::runtime_error("down broke"); }
  void OnPointerDrag() override { throw std::runtime_error("drag broke"); }
  void OnPointerUp() override { throw std::runtime_error("up broke"); }
};

class PointerTest : public EngineTest {
 protected:
  PointerTest() {
    GameObject* o = world->CreateObject("Main Camera");
    // Presses are routed through the camera with this tag; a test below takes the tag away and
    // gets no callbacks.
    o->tag = "MainCamera";
    o->transform.localPosition = {0, 0, -10};
    camera = o->AddComponent<Camera>();
  }

  // An object with a unit box at `position` and one Touchable per label.
  GameObject* Target(std::string name, Vec3 position, std::initializer_list<const char*> labels) {
    GameObject* o = world->CreateObject(std::move(name));
    o->transform.localPosition = position;
    // The collider is added first, so the Touchables start at index 1 of components(). Tests that
    // pick one by index rely on this.
    o->AddComponent<BoxCollider>();
    for (const char* label : labels) o->AddComponent(std::make_unique<Touchable>(events, label));
    return o;
  }
  // Projects the object's position, the middle of its unit box, so a press there aims at the
  // centre. The depth in z is dropped.
  Vec2 ScreenOf(const GameObject& o) const {
    const Vec3 s = camera->WorldToScreenPoint(o.transform.position());
    return {s.x, s.y};
  }
  // The pointer is set before the step because a frame reads the state it finds at its start. Each
  // call advances the frame count by one.
  void Frame(Vec2 at, bool down) {
    world->SetPointer(at, down);
    world->Step(1.0 / 60);
  }
  // Hands out the lines and leaves the list empty, so each check covers only what happened since
  // the last one.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  Camera* camera = nullptr;
  std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(PointerTest, ThePressedObjectGetsTheDragsAndTheReleaseWhateverIsUnderThePointerThen) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a", "b", "c"});
  piece->components()[2]->SetEnabled(false);  // "b", after the collider and "a"
  GameObject* other = Target("other", {3, 0, 0}, {"other"});
  // Uses up frame 1, which is why the first press is logged as frame 2.
  Steps(1);

  Frame(ScreenOf(*piece), true);
  EXPECT_EQ(Take(), (Lines{"a.Down@2", "c.Down@2"})) << "to the active, enabled components, in order";
  Frame(ScreenOf(*piece), true);
  EXPECT_EQ(Take(), (Lines{"a.Drag@3", "c.Drag@3"}));

  // The piece takes its collider away and the pointer moves over the other object.
  piece->GetComponent<BoxCollider>()->SetEnabled(false);
  // The piece can no longer be hit and the pointer is over the other object, yet the drags still
  // go to the piece: the target is chosen at the press and held until the release.
  Frame(ScreenOf(*other), true);
  Frame(ScreenOf(*other), true);
  EXPECT_EQ(Take(), (Lines{"a.Drag@4", "c.Drag@4", "a.Drag@5", "c.Drag@5"}));
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), (Lines{"a.Up@6", "c.Up@6"}));
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), Lines{}) << "nothing once released";

  // The next press finds what is under the pointer now.
  Frame(ScreenOf(*other), true);
  // Frame 6 was the release and frame 7 idle, so this press and release are frames 8 and 9.
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), (Lines{"other.Down@8", "other.Up@9"}));
}

TEST_F(PointerTest, APressOnNothingGoesNowhereEvenWhenThePointerMovesOntoAnObject) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a"});
  Steps(1);
  Frame({10, 10}, true);
  // The button was already down in the frame before, so moving onto the piece is no new press, and
  // the release has no target either.
  Frame(ScreenOf(*piece), true);
  Frame(ScreenOf(*piece), false);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(PointerTest, WithoutAMainCameraNothingIsRouted) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a"});
  const Vec2 at = ScreenOf(*piece);
  Steps(1);
  // Tries both ways of having no main camera, a wrong tag and then a disabled component, with a
  // full press and release each.
  camera->gameObject().tag = "Untagged";
  Frame(at, true);
  Frame(at, false);
  EXPECT_EQ(Take(), Lines{});
  camera->gameObject().tag = "MainCamera";
  camera->SetEnabled(false);
  Frame(at, true);
  Frame(at, false);
  EXPECT_EQ(Take(), Lines{});
  camera->SetEnabled(true);
  Frame(at, true);
  // Frame 1 is the warm-up and frames 2 to 5 are the two failed presses, so the first press that
  // arrives is in frame 6.
  EXPECT_EQ(Take(), Lines{"a.Down@6"});
}

// Three boxes stand in line at z -5, 1 and 4, seen from z -10. The nearest is on the ignored
// layer, so the one at z 1 must win.
TEST_F(PointerTest, ThePressRaySkipsIgnoreRaycastAndFindsTheNearestObject) {
  GameObject* glass = Target("glass", {0, 0, -5}, {"glass"});
  glass->layer = engine::Layers::IgnoreRaycast;
  // Created before the nearer box, so taking the first created object would give the wrong answer.
  Target("back", {0, 0, 4}, {"back"});
  Target("front", {0, 0, 1}, {"front"});
  Steps(1);
  Frame({540, 1170}, true);
  EXPECT_EQ(Take(), Lines{"front.Down@2"});
}

TEST_F(PointerTest, ATargetThatDiesWhileHeldGetsNothingMore) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a"});
  GameObject* other = Target("other", {3, 0, 0}, {"other"});
  Steps(1);
  Frame(ScreenOf(*piece), true);
  // Destroyed while held. Frames 3 and 4 then log nothing, even though the pointer is over another
  // object: the press is not handed on.
  world->DestroyImmediate(piece);
  Frame(ScreenOf(*other), true);
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), Lines{"a.Down@2"});

  // One that is deactivated gets no drags while inactive, and the release once it is back.
  GameObject* again = Target("again", {0, 0, 0}, {"again"});
  Frame(ScreenOf(*again), true);
  // Inactive during frame 6 only, so that drag is lost, but the object is still the held target
  // and gets the release in frame 7.
  again->SetActive(false);
  Frame(ScreenOf(*again), true);
  again->SetActive(true);
  Frame(ScreenOf(*again), false);
  // A second frame with the button up shows that the release is delivered once.
  Frame(ScreenOf(*again), false);
  EXPECT_EQ(Take(), (Lines{"again.Down@5", "again.Up@7"}));
}

TEST_F(PointerTest, PointerCallbacksComeBeforeUpdateInTheirFrame) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a"});
  // Index 1 is the Touchable, after the collider. The cast is unchecked and relies on the order in
  // Target.
  static_cast<Touchable*>(piece->components()[1].get())->recordUpdate = true;
  Steps(1);
  // Throws away the Update logged in frame 1.
  Take();
  Frame(ScreenOf(*piece), true);
  Frame(ScreenOf(*piece), false);
  EXPECT_EQ(Take(), (Lines{"a.Down@2", "a.Update@2", "a.Up@3", "a.Update@3"}));
}

TEST_F(PointerTest, InputReadsTheStateSampledWhenTheFrameStarted) {
  struct Seen {
    bool down, held, up;
    Vec3 position;
  };
  std::vector<Seen> seen;
  bool moveDuringUpdate = false;
  enginetest::AddProbe(*world->CreateObject("reader"), journal, "reader", [&](enginetest::Probe& p) {
    p.onUpdate = [&](enginetest::Probe&) {
      // Runs inside Update, so it records what a component would read from Input in that frame.
      seen.push_back({engine::Input::GetPointerDown(), engine::Input::GetPointer(),
                      engine::Input::GetPointerUp(), engine::Input::pointerPosition()});
      // A report in the middle of a frame waits for the next one.
      if (moveDuringUpdate) world->SetPointer({999, 999}, false);
    };
  });

  Frame({1, 2}, false);
  Frame({3, 4}, true);
  Frame({5, 6}, true);
  // In frame 4 the probe reports a release in the middle of Update. That frame must still read as
  // held at (7, 8).
  moveDuringUpdate = true;
  Frame({7, 8}, true);
  moveDuringUpdate = false;
  // Steps the world directly, because Frame would replace the waiting report with a new one.
  world->Step(1.0 / 60);  // the report made during the last Update
  Frame({9, 10}, false);

  struct Want {
    bool down, held, up;
    float x, y;
  };
  // One row per frame: down is set only in the first frame held, up only in the first frame
  // released. Row 5 is the report made during frame 4.
  const Want want[] = {{false, false, false, 1, 2},    {true, true, false, 3, 4},
                       {false, true, false, 5, 6},     {false, true, false, 7, 8},
                       {false, false, true, 999, 999}, {false, false, false, 9, 10}};
  // Also stops the test before the loop reads past the table if Update ran more or fewer times
  // than expected.
  ASSERT_EQ(seen.size(), std::size(want));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(seen[i].down, want[i].down);
    EXPECT_EQ(seen[i].held, want[i].held);
    EXPECT_EQ(seen[i].up, want[i].up);
    EXPECT_EQ(seen[i].position, (Vec3{want[i].x, want[i].y, 0}));
  }
}

namespace {

struct DragCase {
  const char* name;
  int frames;
};

// Adds a parameter to the fixture, so the same drag runs with different numbers of steps.
class PointerDrag : public PointerTest, public testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(PointerDrag, ThePressedObjectGetsOnePressADragEachFrameAndTheReleaseWhereThePointerEnds) {
  const int n = GetParam().frames;
  GameObject* piece = Target("piece", {0, 0, 0}, {"a"});
  GameObject* other = Target("other", {3, 0, 0}, {"other"});
  std::vector<Vec3> seen;
  enginetest::AddProbe(*world->CreateObject("reader"), journal, "reader", [&](enginetest::Probe& p) {
    p.onUpdate = [&](enginetest::Probe&) { seen.push_back(engine::Input::pointerPosition()); };
  });
  Steps(1);
  Take();
  // Drops the position read in the warm-up frame, so seen[0] is the frame of the press.
  seen.clear();

  const Vec2 from = ScreenOf(*piece), to = ScreenOf(*other);
  support::Drag(*world, from, to, n);

  // With n = 2 this gives Down@2, Drag@3, Drag@4 and Up@5, and the frame count ends at 5.
  Lines want{"a.Down@2"};
  for (int i = 1; i <= n; ++i) want.push_back("a.Drag@" + std::to_string(2 + i));
  want.push_back("a.Up@" + std::to_string(n + 3));
  EXPECT_EQ(Take(), want) << "the other object, under the pointer at the end, gets nothing";
  EXPECT_EQ(world->frameCount(), static_cast<std::uint64_t>(n + 3));

  // The pointer starts on the piece, moves towards the other object in even steps, and is released
  // where the last step left it.
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(n + 2));
  // Entry 0 is the press, entries 1 to n are the drags and entry n + 1 is the release, which makes
  // n + 2 in all.
  EXPECT_EQ(seen.front(), (Vec3{from.x, from.y, 0}));
  EXPECT_EQ(seen[n], (Vec3{to.x, to.y, 0}));
  EXPECT_EQ(seen.back(), (Vec3{to.x, to.y, 0}));
  // The first drag already moves by one step and the n-th reaches the end, so n drags cover the
  // whole way.
  const float step = (to.x - from.x) / static_cast<float>(n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(seen[i].x - seen[i - 1].x, step, 1e-3f) << "step " << i;
    EXPECT_NEAR(seen[i].y, from.y + (to.y - from.y) * static_cast<float>(i) / static_cast<float>(n), 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, PointerDrag,
                         testing::Values(DragCase{"OneStep", 1}, DragCase{"TwoSteps", 2},
                                         DragCase{"EightSteps", 8}),
                         [](const testing::TestParamInfo<DragCase>& tested) { return tested.param.name; });

TEST_F(PointerTest, AThrowingPointerCallbackIsReportedByNameAndTheNextComponentStillGetsIt) {
  GameObject* piece = Target("piece", {0, 0, 0}, {});
  // Added before the Touchable, so "after" gets its callbacks only if an exception does not stop
  // the delivery.
  piece->AddComponent<Brittle>();
  piece->AddComponent(std::make_unique<Touchable>(events, "after"));
  Steps(1);
  Frame(ScreenOf(*piece), true);
  Frame(ScreenOf(*piece), true);
  Frame(ScreenOf(*piece), false);
  EXPECT_EQ(Take(), (Lines{"after.Down@2", "after.Drag@3", "after.Up@4"}));
  const std::pair<const char*, const char*> expected[] = {
      {"OnPointerDown", "down broke"}, {"OnPointerDrag", "drag broke"}, {"OnPointerUp", "up broke"}};
  const std::vector<std::string> errors = log.errors();
  // Exactly one error for each throw, in the order of the callbacks.
  ASSERT_EQ(errors.size(), std::size(expected)) << log.Text();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::string& line = errors[i];
    // Only the start and the end of the line are matched, which leaves the text just before the
    // type's name open.
    EXPECT_TRUE(line.starts_with(std::string(expected[i].first) + " of ")) << line;
    EXPECT_TRUE(line.ends_with("Brittle on \"piece\": " + std::string(expected[i].second))) << line;
  }
}
