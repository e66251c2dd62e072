// Wired calls whose operation takes a component: content names the component's object by its path,
// the call delivers that component, copies deliver their own, and wiring errors say where.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/scene/ClickEvent.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

using engine::Button;
using engine::GameObject;
using engine::World;

namespace {

// Notes every button it is handed, none included.
class Receiver : public engine::Component {
 public:
  // Kept in order of arrival with nulls included, so a call that delivered none differs from a
  // call that was not made.
  std::vector<Button*> received;
  void Take(Button* button) { received.push_back(button); }
  // Leaves a trace on the button itself and none in `received`, which shows that the real object
  // was handed over.
  void Show(Button* button) {
    if (button) button->gameObject().SetActive(true);
  }
};

// `argument` is pasted in as raw JSON, so a path has to bring its own quotes, as in R"("Other")".
// That also lets a test pass 3 or null where a path belongs.
std::string ObjectCall(const std::string& method, const std::string& argument) {
  return R"({"target": "UI", "component": "EoaReceiver", "method": ")" + method + R"(", "argument": )" +
         argument + "}";
}

// UI (Receiver, Button wired by `onClick`) / Panel / Done (Button), Label (no Button); Other (Button).
std::string Scene(const std::string& onClick) {
  // The wired Button is the second component of the first object, which is why the error tests
  // expect pointers starting with /objects/0/components/1/onClick.
  return R"({"type": "Scene", "objects": [
    {"name": "UI", "components": [{"type": "EoaReceiver"}, {"type": "Button", "onClick": )" +
         onClick + R"(}],
     "children": [{"name": "Panel", "children": [
       {"name": "Done", "active": false, "components": [{"type": "Button"}]},
       {"name": "Label"}]}]},
    {"name": "Other", "components": [{"type": "Button"}]}]})";
}

class EventObjectArgumentTest : public support::WorldFixture {
 protected:
  // Runs once for the suite, before the first test. Scenes refer to Receiver and its operations by
  // these registered names, so they must exist before any load.
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    auto& r = engine::TypeRegistry::Global();
    r.AddComponent<Receiver>("EoaReceiver");
    r.AddMethod<Receiver>("Take", &Receiver::Take);
    r.AddMethod<Receiver>("Show", &Receiver::Show);
  }

  // Writes the scene with the given calls and loads it. The result is null if no top-level UI came
  // out of it, so tests assert on it before going on.
  GameObject* Load(const std::string& onClick) {
    content.Write("Scenes/Wired.json", Scene(onClick));
    world->assets().LoadScene("Wired");
    return Top("UI");
  }
  // Looks only at objects without a parent. The visit runs on after a match, so the `!found` test
  // is what makes the first match win.
  GameObject* Top(const std::string& name) const {
    GameObject* found = nullptr;
    world->ForEachObject([&](GameObject& o) {
      if (!found && !o.transform.parent() && o.name == name) found = &o;
    });
    return found;
  }
  // `path` starts below `root` and leaves out its name: "Panel/Done" here is "UI/Panel/Done" in
  // content. A missing object and an object without a Button both give null.
  static Button* ButtonAt(GameObject& root, const char* path) {
    engine::Transform* t = root.transform.Find(path);
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
  }

  // Set up while the fixture is constructed, so a test body can write content straight away.
  const support::TempDir& content = OwnContent();
};

TEST_F(EventObjectArgumentTest, AWiredCallDeliversTheComponentItsPathNames) {
  GameObject* ui =
      Load("[" + ObjectCall("Take", R"("UI/Panel/Done")") + ", " + ObjectCall("Take", R"("Other")") + ", " +
           ObjectCall("Show", R"("UI/Panel/Done")") + "]");
  ASSERT_NE(ui, nullptr);
  Button* done = ButtonAt(*ui, "Panel/Done");
  Button* other = Top("Other")->GetComponent<Button>();
  ASSERT_NE(done, nullptr);
  // Runs the three wired calls in order. Show does not record, so only the two Take calls appear
  // in `received`.
  ui->GetComponent<Button>()->Click();
  EXPECT_EQ(ui->GetComponent<Receiver>()->received, (std::vector<Button*>{done, other}));
  // Delivered as the object it is, so the operation acts on it: an inactive object is found too.
  EXPECT_TRUE(done->gameObject().activeSelf());
  EXPECT_TRUE(log.lines.empty()) << log.Text();
}

TEST_F(EventObjectArgumentTest, ADestroyedArgumentArrivesAsNone) {
  GameObject* ui = Load("[" + ObjectCall("Take", R"("Other")") + "]");
  ASSERT_NE(ui, nullptr);
  // Only the argument goes; the receiver on UI lives on. The call therefore still runs and hands
  // over null, where a destroyed target would have skipped it.
  world->DestroyImmediate(Top("Other"));
  ui->GetComponent<Button>()->Click();
  EXPECT_EQ(ui->GetComponent<Receiver>()->received, (std::vector<Button*>{nullptr}));
}

TEST_F(EventObjectArgumentTest, ACopyDeliversItsOwnButtonInsideAndTheSameOneOutside) {
  GameObject* ui =
      Load("[" + ObjectCall("Take", R"("UI/Panel/Done")") + ", " + ObjectCall("Take", R"("Other")") + "]");
  ASSERT_NE(ui, nullptr);
  // Done lies inside the copied tree and Other outside it, so the two arguments must be resolved
  // differently: the first to the copy's own child, the second to the object already wired.
  GameObject* copy = engine::Instantiate(*ui);
  Button* copyDone = ButtonAt(*copy, "Panel/Done");
  ASSERT_NE(copyDone, nullptr);
  // If both trees shared one Done, the comparison below could not tell a rebound argument from an
  // old one.
  ASSERT_NE(copyDone, ButtonAt(*ui, "Panel/Done"));
  copy->GetComponent<Button>()->Click();
  EXPECT_EQ(copy->GetComponent<Receiver>()->received,
            (std::vector<Button*>{copyDone, Top("Other")->GetComponent<Button>()}));
  // The call's target was rebound as well, or the original's receiver would have taken the
  // buttons.
  EXPECT_TRUE(ui->GetComponent<Receiver>()->received.empty());
}

TEST_F(EventObjectArgumentTest, EachCopyOfATemplateDeliversItsOwnButton) {
  content.Write("Prefabs/Dialog.json", R"({"type": "Template", "object": {
    "name": "Dialog", "components": [{"type": "EoaReceiver"}, {"type": "Button", "onClick": [
      {"target": "Dialog", "component": "EoaReceiver", "method": "Take", "argument": "Dialog/Ok"}]}],
    "children": [{"name": "Ok", "components": [{"type": "Button"}]}]}})");
  // The paths in a template start with the name of its root object, so "Dialog/Ok" names the
  // root's child Ok.
  GameObject* dialog = world->assets().LoadTemplate("Prefabs/Dialog");
  ASSERT_NE(dialog, nullptr);
  GameObject* first = engine::Instantiate(*dialog);
  GameObject* second = engine::Instantiate(*dialog);
  // One click on the first copy and two on the second, so a delivery to the wrong copy would also
  // show in the counts.
  first->GetComponent<Button>()->Click();
  second->GetComponent<Button>()->Click();
  second->GetComponent<Button>()->Click();
  Button* firstOk = ButtonAt(*first, "Ok");
  Button* secondOk = ButtonAt(*second, "Ok");
  EXPECT_EQ(first->GetComponent<Receiver>()->received, std::vector<Button*>{firstOk});
  EXPECT_EQ(second->GetComponent<Receiver>()->received, (std::vector<Button*>{secondOk, secondOk}));
  EXPECT_TRUE(dialog->GetComponent<Receiver>()->received.empty());
}

TEST_F(EventObjectArgumentTest, WiringErrorsNameTheFileAndTheField) {
  // First object, second component, first call: the place of the single call that each bad scene
  // wires.
  const std::string at = "Scenes/Bad.json: /objects/0/components/1/onClick/0";
  struct Case {
    const char* name;
    std::string argument;
    std::string message;
  };
  const Case cases[] = {
      {"a path naming nothing", R"("UI/Panel/Nope")",
       at + "/argument: \"UI/Panel/Nope\" names no object of this file"},
      {"an object with no button", R"("UI/Panel/Label")",
       at + "/argument: \"UI/Panel/Label\" has no Button for EoaReceiver.Take to take"},
      {"a number instead of a path", "3", at + "/argument: EoaReceiver.Take takes an object"},
      {"null", "null", at + "/argument: EoaReceiver.Take takes an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content.Write("Scenes/Bad.json", Scene("[" + ObjectCall("Take", c.argument) + "]"));
    try {
      world->assets().LoadScene("Bad");
      ADD_FAILURE() << "expected a ContentError";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), "Scenes/Bad.json");
      EXPECT_EQ(e.pointer(), "/objects/0/components/1/onClick/0/argument");
      // rfind from position 0 matches only at the start, so the message must begin with this text
      // and may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Left out altogether.
  content.Write("Scenes/Bad.json",
                Scene(R"([{"target": "UI", "component": "EoaReceiver", "method": "Take"}])"));
  // With no argument field to point at, the error names the call itself: the pointer ends at
  // /onClick/0, without the /argument of the cases above.
  try {
    world->assets().LoadScene("Bad");
    ADD_FAILURE() << "expected a ContentError";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(at + ": EoaReceiver.Take takes an argument", 0), 0u) << e.what();
  }
  // Counted once after all the failed loads, so an object left by any of them would show.
  std::size_t live = 0;
  world->ForEachObject([&](GameObject&) { ++live; });
  EXPECT_EQ(live, 0u) << "a failed load leaves nothing behind";
}

TEST_F(EventObjectArgumentTest, ACallBuiltInCodeDeliversItsObject) {
  GameObject* o = world->CreateObject("Coded");
  auto* receiver = o->AddComponent<Receiver>();
  auto* button = world->CreateObject("Coded Button")->AddComponent<Button>();
  engine::Event e;
  // The object argument travels as a handle in the last field. The 0 is the integer argument,
  // which Take has no use for.
  engine::PersistentCall call{receiver, "Take", 0, nullptr, engine::HandleBase(button)};
  e.persistentCalls.push_back(call);
  // The call holds only the operation's name, so the registration made for the suite is needed
  // here too, though no content is read.
  e.Invoke();
  EXPECT_EQ(receiver->received, std::vector<Button*>{button});
}

}  // namespace
