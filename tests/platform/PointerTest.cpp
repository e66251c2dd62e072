// The pointer: sampling at the start of a frame, and routing presses, drags and releases to the
// object a ray from the main camera hits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProbe.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Pointer.h"
#include "platform/World.h"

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
  Touchable(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
  void Update() override {
    if (recordUpdate) Record("Update");
  }
  void OnPointerDown() override { Record("Down"); }
  void OnPointerDrag() override { Record("Drag"); }
  void OnPointerUp() override { Record("Up"); }
  bool recordUpdate = false;

 private:
  void Record(const char* what) {
    // The frame is read as the callback runs. After a Steps(1) the first press lands in frame 2
    // and is written "a.Down@2".
    journal_->push_back(label_ + "." + what + "@" + std::to_string(engine::Time::frameCount()));
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

class PointerTest : public EngineTest {
 protected:
  PointerTest() {
    GameObject* o = world.CreateObject("Main Camera");
    o->tag = "MainCamera";
    o->transform.localPosition = {0, 0, -10};
    camera = o->AddComponent<Camera>();
  }

  // An object with a unit box at `position` and one Touchable per label.
  GameObject* Target(std::string name, Vec3 position, std::initializer_list<const char*> labels) {
    GameObject* o = world.CreateObject(std::move(name));
    o->transform.localPosition = position;
    o->AddComponent<BoxCollider>();
    for (const char* label : labels) o->AddComponent(std::make_unique<Touchable>(events, label));
    return o;
  }
  Vec2 ScreenOf(const GameObject& o) const {
    const Vec3 s = camera->WorldToScreenPoint(o.transform.position());
    return {s.x, s.y};
  }
  void Frame(Vec2 at, bool down) {
    world.SetPointer(at, down);
    world.Step(1.0 / 60);
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  Camera* camera = nullptr;
  std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(PointerTest, ThePressedObjectGetsTheDragsAndTheReleaseWhateverIsUnderThePointerThen) {
  GameObject* piece = Target("piece", {0, 0, 0}, {"a", "b", "c"});
  piece->GetComponents<Touchable>();  // see below: the second is disabled
  piece->components()[2]->SetEnabled(false);
  GameObject* other = Target("other", {3, 0, 0}, {"other"});
  Steps(1);

  Frame(ScreenOf(*piece), true);
  EXPECT_EQ(Take(), (Lines{"a.Down@2", "c.Down@2"})) << "to the active, enabled components, in order";
  Frame(ScreenOf(*piece), true);
  EXPECT_EQ(Take(), (Lines{"a.Drag@3", "c.Drag@3"}));

  // The piece takes its collider away and the pointer moves over the other object.
  piece->GetComponent<BoxCollider>()->SetEnabled(false);
  Frame(ScreenOf(*other), true);
  Frame(ScreenOf(*other), true);
  EXPECT_EQ(Take(), (Lines{"a.Drag@4", "c.Drag@4", "a.Drag@5", "c.Drag@5"}));
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), (Lines{"a.Up@6", "c.Up@6"}));
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), Lines{}) << "nothing once released";

  // The next press finds what is under the pointer now.
  Frame(ScreenOf(*other), true);
  Frame(ScreenOf(*other), false);
  EXPECT_EQ(Take(), (Lines{"other.Down@8", "other.Up@9"}));
}
