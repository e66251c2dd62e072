// Click events: wired from content to named operations, invoked in order, and their wiring errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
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

using engine::GameObject;
using engine::World;

namespace {

// Checks click events by having operations and listeners append a line to one shared list, whose
// order is then the order in which they ran. A test writes a scene or template as JSON, loads it,
// takes the Button and clicks it or invokes its event, then compares the list. The list is a
// static that outlives the tests, so the fixture empties it before each one and tests with several
// phases empty it again in between. Operations must be registered by name before content that
// wires them is loaded.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Has one operation for each kind of call the tests wire: no argument, an integer, a bool, and one
// that throws.
class Switchboard : public engine::Component {
 public:
  // Belongs to the one component, so it tells apart targets whose objects share a name; the shared
  // list records only the object's name.
  std::int32_t total = 0;
  void Ping() { Calls().push_back(gameObject().name + " Ping"); }
  void Add(std::int32_t n) {
    total += n;
    Calls().push_back(gameObject().name + " Add " + std::to_string(n));
  }
  void Flag(bool on) { Calls().push_back(gameObject().name + (on ? " Flag on" : " Flag off")); }
  // Throws without adding to the list, so a failed call shows up in the log alone.
  void Break() { throw std::runtime_error("the switchboard broke"); }
};

// Registered, but has no operations.
class Bystander : public engine::Component {};

// UI (Switchboard, Button) / Panel / Pause Button (Bystander, Switchboard); Plain beside it.
std::string SceneWithClick(const std::string& onClick, const std::string& extra = "") {
  // `extra` lands right behind the onClick value, inside the Button's braces, so it must be empty
  // or begin with a comma, as in `, "interactable": false`.
  return R"({"type": "Scene", "objects": [
    {"name": "UI", "components": [{"type": "EvSwitchboard"}, {"type": "Button", "onClick": )" +
         onClick + extra + R"(}],
     "children": [{"name": "Panel", "children": [
       {"name": "Pause Button", "components": [{"type": "EvBystander"}, {"type": "EvSwitchboard"}]}]}]},
    {"name": "Plain"}]})";
}

// `rest` goes in before the closing brace and must bring its own comma, as in `, "argument": 7`.
// The component is fixed to EvSwitchboard; tests that need another one write out the call by hand.
std::string Call(const std::string& target, const std::string& method, const std::string& rest = "") {
  return R"({"target": ")" + target + R"(", "component": "EvSwitchboard", "method": ")" + method + "\"" +
         rest + "}";
}

class EventTest : public support::WorldFixture {
 protected:
  // Content knows the classes and operations only by these names. The member's signature decides
  // what a wired call must give: nothing for Ping, an integer for Add, 0 or 1 for Flag.
  // EvBystander gets no operations on purpose, for the wiring errors.
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    auto& r = engine::TypeRegistry::Global();
    r.AddComponent<Switchboard>("EvSwitchboard");
    r.AddComponent<Bystander>("EvBystander");
    r.AddMethod<Switchboard>("Ping", &Switchboard::Ping);
    r.AddMethod<Switchboard>("Add", &Switchboard::Add);
    r.AddMethod<Switchboard>("Flag", &Switchboard::Flag);
    r.AddMethod<Switchboard>("Break", &Switchboard::Break);
  }
  EventTest() { Calls().clear(); }

  // Overwrites the same scene file at each call. Gives null if UI or its Button is missing, so
  // tests assert on the result first.
  engine::Button* LoadButton(const std::string& scene) {
    content.Write("Scenes/Click.json", scene);
    world->assets().LoadScene("Click");
    GameObject* ui = Find("UI");
    return ui ? ui->GetComponent<engine::Button>() : nullptr;
  }
  // Takes the full path from a top-level object down, as content does: "UI/Panel/Pause Button".
  GameObject* Find(std::string_view path) const { return world->FindObject(path); }
  std::size_t LiveObjects() const {
    std::size_t n = 0;
    world->ForEachObject([&](GameObject&) { ++n; });
    return n;
  }

  const support::TempDir& content = OwnContent();
};

TEST_F(EventTest, WiredCallsRunInOrderWithTheirArgumentsThenAddedListeners) {
  engine::Button* button = LoadButton(SceneWithClick(
      "[" + Call("UI/Panel/Pause Button", "Ping") + ", " + Call("UI", "Add", R"(, "argument": 7)") + ", " +
      Call("UI", "Flag", R"(, "argument": 1)") + ", " +
      Call("UI/Panel/Pause Button", "Add", R"(, "argument": -3)") + ", " +
      Call("UI", "Flag", R"(, "argument": 0)") + "]"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->interactable);
  button->onClick.AddListener([] { Calls().push_back("listener 1"); });
  button->onClick.AddListener([] { Calls().push_back("listener 2"); });
  // Five wired calls and two added listeners: the count covers both kinds.
  EXPECT_EQ(button->onClick.listenerCount(), 7u);

  button->Click();
  const std::vector<std::string> once = {"Pause Button Ping",   "UI Add 7",    "UI Flag on",
                                         "Pause Button Add -3", "UI Flag off", "listener 1",
                                         "listener 2"};
  EXPECT_EQ(Calls(), once);
  // The component on the target, not the first one of the object (a Bystander there).
  EXPECT_EQ(Find("UI/Panel/Pause Button")->GetComponent<Switchboard>()->total, -3);

  // A click uses nothing up: the second one adds the same seven lines again, fourteen in all.
  button->Click();
  EXPECT_EQ(Calls().size(), 2 * once.size());
  EXPECT_TRUE(log.errors().empty()) << log.Text();
}

TEST_F(EventTest, ADestroyedTargetIsSkipped) {
  engine::Button* button = LoadButton(SceneWithClick("[" + Call("UI/Panel/Pause Button", "Ping") + ", " +
                                                     Call("UI", "Add", R"(, "argument": 2)") + "]"));
  ASSERT_NE(button, nullptr);

  // Pause Button is a child of Panel and goes with it, so the first call has lost its target while
  // the second still has UI.
  world->DestroyImmediate(Find("UI/Panel"));
  button->Click();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Add 2"}));

  // A destroyed component counts the same as a destroyed object.
  Calls().clear();
  // Only the component goes; its object and the Button beside it stay, so the click still reaches
  // the event.
  world->DestroyImmediate(Find("UI")->GetComponent<Switchboard>());
  button->Click();
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  // Skipping a lost target is normal and leaves no line in the log.
  EXPECT_TRUE(log.lines.empty()) << log.Text();
}

TEST_F(EventTest, AButtonIgnoresClicksWhileItCannot) {
  struct Case {
    const char* name;
    std::string interactableField;  // as content gives it
    bool disable;
    bool deactivate;
  };
  const Case cases[] = {
      {"not interactable in content", R"(, "interactable": false)", false, false},
      {"disabled", "", true, false},
      {"on an inactive object", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    engine::Button* button = LoadButton(SceneWithClick("[" + Call("UI", "Ping") + "]", c.interactableField));
    ASSERT_NE(button, nullptr);
    // Applied after the load, since these two cases are states set in code; the first case comes
    // from content alone.
    if (c.disable) button->SetEnabled(false);
    if (c.deactivate) button->gameObject().SetActive(false);
    button->Click();
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    // The event itself still works: only the button holds back.
    button->onClick.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Ping"}));
    // UI with its children and Plain are all that the scene holds. Without this, the next pass
    // could find this pass's UI and click the wrong button.
    world->DestroyImmediate(&button->gameObject());
    world->DestroyImmediate(Find("Plain"));
  }
}

TEST_F(EventTest, ChangesMadeDuringAnInvokeCountFromTheNextOne) {
  engine::Button* button = LoadButton(SceneWithClick("[" + Call("UI", "Ping") + "]"));
  ASSERT_NE(button, nullptr);
  engine::Event& e = button->onClick;
  // Lets the adder add just once; otherwise every invoke would add one more listener and the
  // second list below would not hold.
  bool added = false;
  e.AddListener([&] {
    Calls().push_back("adder");
    // Adds to the event while it is being invoked. The new listener has to wait, although the list
    // it joins has not been run to its end.
    if (!added) e.AddListener([] { Calls().push_back("added"); });
    added = true;
  });
  e.AddListener([] { Calls().push_back("second"); });
  e.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Ping", "adder", "second"}));

  Calls().clear();
  e.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Ping", "adder", "second", "added"}));

  // Removing everything, wired calls too, from inside: this invoke still runs to its end.
  e.RemoveAllListeners();
  e.AddListener([&] {
    Calls().push_back("remover");
    // Removes the listener that is running now. Its captured reference is used again on the next
    // line, so the invoke has to keep it alive until it returns.
    e.RemoveAllListeners();
    // RemoveAllListeners leaves wired calls alone: "UI Ping" still runs in the invoke below, after
    // the removal above. Emptying the event takes this step as well.
    e.persistentCalls.clear();
  });
  e.AddListener([] { Calls().push_back("after the remover"); });
  Calls().clear();
  e.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Ping", "remover", "after the remover"}));
  Calls().clear();
  // Now both lists are empty, and invoking an event with nothing in it does nothing.
  e.Invoke();
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(EventTest, AFailingListenerIsReportedAndTheRestStillRun) {
  engine::Button* button =
      LoadButton(SceneWithClick("[" + Call("UI", "Break") + ", " + Call("UI", "Ping") + "]"));
  ASSERT_NE(button, nullptr);
  // With Break among the wired calls, each kind has one that throws with another behind it, so
  // stopping early in either list would lose "UI Ping" or "last".
  button->onClick.AddListener([] { throw std::runtime_error("the listener broke"); });
  button->onClick.AddListener([] { Calls().push_back("last"); });
  button->Click();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"UI Ping", "last"}));
  EXPECT_TRUE(log.Contains("the switchboard broke"));
  EXPECT_TRUE(log.Contains("the listener broke"));
  // Each line says what threw: the wired operation by name, class and object, or a listener.
  const std::vector<std::string> errors = log.errors();
  // Exactly two, so that a failure is neither swallowed nor reported twice.
  ASSERT_EQ(errors.size(), 2u) << log.Text();
  EXPECT_TRUE(errors[0].starts_with("event call Break of ")) << errors[0];
  // The two checks leave open what stands between "of " and "Switchboard", so the class name may
  // come with a qualifier.
  EXPECT_TRUE(errors[0].ends_with("Switchboard on \"UI\": the switchboard broke")) << errors[0];
  EXPECT_EQ(errors[1], "event listener: the listener broke");
}

TEST_F(EventTest, ACallBuiltInCodeFindsItsOperationByName) {
  GameObject* o = world->CreateObject("Coded");
  auto* board = o->AddComponent<Switchboard>();
  engine::Event e;
  e.persistentCalls.push_back({board, "Add", 5, nullptr, {}});
  // Content with an unknown operation fails to load, but a call built in code is looked up when
  // invoked: the bad name is logged and the next call still runs.
  e.persistentCalls.push_back({board, "Explode", 0, nullptr, {}});
  // A bool operation gets its value through the same integer field: 1 arrives as true.
  e.persistentCalls.push_back({board, "Flag", 1, nullptr, {}});
  e.Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Coded Add 5", "Coded Flag on"}));
  EXPECT_TRUE(log.Contains("\"Explode\""));
}

TEST_F(EventTest, ATemplatesWiredClickReachesEachCopysOwnTarget) {
  content.Write("Prefabs/Dialog.json", R"({"type": "Template", "object": {
    "name": "Dialog", "components": [{"type": "Button", "onClick": [
      {"target": "Dialog/Inner", "component": "EvSwitchboard", "method": "Add", "argument": 4}]}],
    "children": [{"name": "Inner", "components": [{"type": "EvSwitchboard"}]}]}})");
  GameObject* dialog = world->assets().LoadTemplate("Prefabs/Dialog");
  ASSERT_NE(dialog, nullptr);
  // Kept so the test can show at the end that the template's own board was not touched.
  auto* templateBoard = dialog->transform.Find("Inner")->gameObject().GetComponent<Switchboard>();
  dialog->GetComponent<engine::Button>()->onClick.AddListener([] { Calls().push_back("template listener"); });

  GameObject* first = engine::Instantiate(*dialog);
  GameObject* second = engine::Instantiate(*dialog);
  first->GetComponent<engine::Button>()->Click();
  first->GetComponent<engine::Button>()->Click();
  second->GetComponent<engine::Button>()->Click();

  // Two clicks of 4 make 8 on the first copy, one makes 4 on the second. The list could not show
  // this, as both targets are called Inner.
  EXPECT_EQ(first->transform.Find("Inner")->gameObject().GetComponent<Switchboard>()->total, 8);
  EXPECT_EQ(second->transform.Find("Inner")->gameObject().GetComponent<Switchboard>()->total, 4);
  EXPECT_EQ(templateBoard->total, 0);
  // A listener added in code holds its adder's state, so copies do not take it.
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "template listener"), 0);
}

TEST_F(EventTest, WiringErrorsNameTheFileAndTheField) {
  const std::string at = "Scenes/Bad.json: /objects/0/components/1/onClick";
  struct Case {
    const char* name;
    std::string onClick;
    std::string message;
  };
  // The cases go through a call field by field: its shape, the target, the component, the method,
  // then the argument. A fault in a field that is present points at that field; a missing method
  // or argument points at the call.
  const Case cases[] = {
      {"not a list", R"({"target": "UI"})", at + ": expected an array of calls"},
      {"not a call", R"(["UI"])", at + "/0: expected a call"},
      {"unknown key", "[" + Call("UI", "Ping", R"(, "delay": 1)") + "]",
       at + "/0/delay: unknown key \"delay\""},
      {"no method", R"([{"target": "UI", "component": "EvSwitchboard"}])",
       at + "/0: a call needs a \"method\""},
      {"target not a string", R"([{"target": 3, "component": "EvSwitchboard", "method": "Ping"}])",
       at + "/0/target: expected a string"},
      {"target names nothing", "[" + Call("UI/Nope", "Ping") + "]",
       at + "/0/target: \"UI/Nope\" names no object of this file"},
      {"unknown component type", R"([{"target": "UI", "component": "Nope", "method": "Ping"}])",
       at + "/0/component: unknown component type \"Nope\""},
      {"component not on the target", "[" + Call("Plain", "Ping") + "]",
       at + "/0/component: object \"Plain\" has no EvSwitchboard component"},
      {"unknown method", "[" + Call("UI", "Explode") + "]",
       at + "/0/method: EvSwitchboard has no registered operation \"Explode\""},
      {"method of another class",
       R"([{"target": "UI/Panel/Pause Button", "component": "EvBystander", "method": "Ping"}])",
       at + "/0/method: EvBystander has no registered operation \"Ping\""},
      {"missing argument", "[" + Call("UI", "Add") + "]", at + "/0: EvSwitchboard.Add takes an argument"},
      {"extra argument", "[" + Call("UI", "Ping", R"(, "argument": 1)") + "]",
       at + "/0/argument: EvSwitchboard.Ping takes no argument"},
      {"argument not an integer", "[" + Call("UI", "Add", R"(, "argument": "7")") + "]",
       at + "/0/argument: expected an integer"},
      {"bool argument not 0 or 1", "[" + Call("UI", "Flag", R"(, "argument": 2)") + "]",
       at + "/0/argument: EvSwitchboard.Flag takes a bool, given as 0 or 1, not 2"},
      {"a later call", "[" + Call("UI", "Ping") + ", " + Call("UI", "Add", R"(, "argument": 1.5)") + "]",
       at + "/1/argument: expected an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    content.Write("Scenes/Bad.json", SceneWithClick(c.onClick));
    try {
      world->assets().LoadScene("Bad");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "expected a ContentError";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), "Scenes/Bad.json");
      // Compares only the beginning, so the message may carry more text after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // Checked after every case. In "a later call" the first call is good and the second is not,
    // and even then no object of the scene may remain.
    EXPECT_EQ(LiveObjects(), 0u) << "a failed load leaves nothing behind";
  }
}

}  // namespace
