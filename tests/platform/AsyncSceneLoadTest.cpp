// Scene switching: a load in the background held back at 0.9, then replacing the scene when the
// next frame begins, with the new scene's Starts before its first frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetStore.h"
#include "platform/ContentError.h"
#include "platform/EngineProbe.h"
#include "platform/Fields.h"
#include "platform/Instantiate.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"
#include "support/FixedFrame.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::Handle;

namespace {

using support::kSixtieth;

// The log is a function-local static shared by every SwitchProbe and outlives a single test, so
// the fixture clears it before loading anything. A test that compares the whole list clears it
// again just before the step it looks at.
std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// Notes "<object>.<callback>@<frame count>"; LateUpdate is left out to keep the lines short.
class SwitchProbe final : public engine::Component {
 public:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // The number comes from the current world, not from the component, so it tells where in a frame
  // a callback ran. Callbacks run while a scene is being switched still carry the count of the
  // frame before, and Updates carry the new one.
  void Note(const char* what) {
    Notes().push_back(gameObject().name + "." + what + "@" +
                      std::to_string(engine::World::Current().frameCount()));
  }
};

// A component whose Update a test fills in.
class UpdateHook final : public engine::Component {
 public:
  // May be left empty, in which case Update does nothing. A lambda that captures by reference must
  // not outlive what it captures, and the hook goes only when its object is destroyed.
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// Builds the text of a scene with one root object per name, each holding a single SwitchProbe. The
// comma is added only once `objects` has something in it, so {"Game A", "Game B"} gives two
// entries with one comma between them. Names are pasted in as they are, so they must not contain
// quotes or backslashes.
std::string Scene(const std::vector<std::string>& names) {
  std::string objects;
  for (const auto& n : names)
    objects += (objects.empty() ? "" : ",") + std::string(R"({"name": ")") + n +
               R"(", "components": [{"type": "SwitchProbe"}]})";
  return R"({"type": "Scene", "objects": [)" + objects + "]}";
}

// Starts each test in a world where Title is loaded and already started, with the other scenes
// lying on disk as content. Title's Awake and Start notes are therefore in the log when a test
// body begins.
class SceneSwitch : public support::WorldFixture {
 protected:
  SceneSwitch() {
    // The type has to be registered before LoadScene, because the scene text refers to the
    // component by this string.
    engine::TypeRegistry::Global().AddComponent<SwitchProbe>("SwitchProbe");
    content.Write("Scenes/Title.json", Scene({"Title"}));
    content.Write("Scenes/Game.json", Scene({"Game A", "Game B"}));
    content.Write("Scenes/Shop.json", Scene({"Shop"}));
    content.Write("Scenes/Broken.json",
                  R"({"type": "Scene", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    content.Write("Prefabs/Crate.json", R"({"type": "Template", "object": {"name": "Crate"}})");
    Notes().clear();
    // LoadScene only brings the objects in. The Starts are run by hand here so that they don't
    // fall into the first step a test takes.
    world->LoadScene("Title");
    world->StartNewComponents();
  }
  // Gives the first live match in the world's visiting order, or null. The visit can't be cut
  // short, hence the `!found` check that keeps a later object of the same name from replacing it.
  // The raw pointer dangles after a switch, so tests that look at an object afterwards wrap it in
  // a Handle first.
  GameObject* Named(const std::string& name) const {
    GameObject* found = nullptr;
    world->ForEachObject([&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
  // Bound by its initialiser before the constructor body runs, which is what lets the body write
  // files through it.
  const support::TempDir& content = OwnContent();
};

TEST_F(SceneSwitch, AHeldBackLoadStaysAtNinetyPercentAndTheSceneRunsOn) {
  auto load = world->LoadSceneAsync("Game");
  // Must be set before the next step, since an allowed load takes over as soon as a frame begins.
  load->allowSceneActivation = false;
  for (int frame = 1; frame <= 120; ++frame) {
    world->Step(kSixtieth);
    ASSERT_FLOAT_EQ(load->progress(), 0.9f) << "frame " << frame;
    ASSERT_FALSE(load->isDone()) << "frame " << frame;
  }
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
  EXPECT_EQ(Named("Game A"), nullptr) << "nothing of the new scene exists before it activates";
  // Exactly one Update with the number 120 shows both that the old scene reached the last frame
  // and that it ran that frame once.
  EXPECT_EQ(std::count(Notes().begin(), Notes().end(), "Title.Update@120"), 1);
}

TEST_F(SceneSwitch, OnceAllowedTheSceneReplacesTheOldWhenTheNextFrameBegins) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  Steps(3);
  // The handle is taken while Title is alive and turns false once the object is destroyed, which a
  // raw pointer could not show.
  Handle<GameObject> title(Named("Title"));
  Notes().clear();

  load->allowSceneActivation = true;
  EXPECT_FALSE(load->isDone()) << "done only once the scene has taken over";
  // Three frames have run, so the destroy, the Awakes and the Starts are all noted at 3. The count
  // then goes to 4 before the new scene's first Updates.
  world->Step(kSixtieth);

  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_FALSE(title);
  // The old scene goes first; the new one awakes, starts before its first frame, then runs it.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Title.OnDestroy@3", "Game A.Awake@3", "Game B.Awake@3",
                                               "Game A.Start@3", "Game B.Start@3", "Game A.Update@4",
                                               "Game B.Update@4"}));
}

TEST_F(SceneSwitch, AllowedDuringAFrameTheFrameEndsInTheOldScene) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  auto* hook = Named("Title")->AddComponent<UpdateHook>();
  // The flag flips inside Title's Update, after the point in the frame where a switch could
  // happen. The first step therefore ends in Title and the second begins with the switch, which
  // also destroys this hook while `load` is still in scope.
  hook->onUpdate = [&] { load->allowSceneActivation = true; };
  Steps(1);
  // What a front end draws and the runner reads between frames is still the loading scene.
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(Named("Title"), nullptr);
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_TRUE(load->isDone());
}

TEST_F(SceneSwitch, EverySceneObjectGoesAndTemplatesStay) {
  GameObject* crate = engine::Resources::LoadTemplate("Prefabs/Crate");
  ASSERT_NE(crate, nullptr);
  // These three objects reach the world by different ways, none of them through the scene file:
  // created in code, copied from a template, and hung below an object of the scene. All must go
  // with the scene.
  Handle<GameObject> made(world->CreateObject("Made In Code"));
  Handle<GameObject> copy(engine::Instantiate(*crate));
  Handle<GameObject> child(world->CreateObject("Child", Named("Title")));
  Handle<GameObject> templateRoot(crate);

  // The returned load is dropped on purpose: the world keeps the request itself, and activation is
  // allowed unless a caller says otherwise, so one step is enough.
  world->LoadSceneAsync("Game");
  Steps(1);

  EXPECT_FALSE(made);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(child);
  ASSERT_TRUE(templateRoot) << "templates are content, not part of a scene";
  // Being alive is not enough for a template; it must still serve as the source of a copy after
  // the switch.
  EXPECT_NE(engine::Instantiate(*templateRoot), nullptr);
}

TEST_F(SceneSwitch, AMissingSceneFailsInTheCallerAndTheSceneRunsOn) {
  // The error comes out of the call itself and not out of a later step. The two steps after it
  // would throw or switch if a request had stayed in the queue.
  EXPECT_THROW(world->LoadSceneAsync("Nowhere"), engine::ContentError);
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
}

TEST_F(SceneSwitch, LoadsWaitInTheOrderAskedOneSwitchAFrame) {
  auto game = world->LoadSceneAsync("Game");
  auto shop = world->LoadSceneAsync("Shop");
  // Only the first load is held back. Shop is allowed from the start and still has to wait its
  // turn.
  game->allowSceneActivation = false;
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title") << "a later load waits behind one held back";
  EXPECT_FALSE(shop->isDone());

  // Both loads are now free, yet each step makes one switch: Game after the first, Shop after the
  // second. Game's objects are gone again by then.
  game->allowSceneActivation = true;
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_FALSE(shop->isDone());
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Shop");
  EXPECT_TRUE(shop->isDone());
  EXPECT_EQ(Named("Game A"), nullptr);
}

TEST_F(SceneSwitch, ASceneThatCannotBeBuiltFailsTheFrameOnceAndLeavesNothingOfIt) {
  // The call succeeds because the file exists and is well-formed JSON; the unregistered component
  // type is only met when the objects are built, inside the step.
  auto load = world->LoadSceneAsync("Broken");
  EXPECT_THROW(world->Step(kSixtieth), engine::ContentError);
  EXPECT_EQ(Named("X"), nullptr);
  EXPECT_EQ(Named("Title"), nullptr) << "the old scene had gone before the new one failed";
  EXPECT_EQ(world->activeScene(), "");
  // A load that failed never reports done, so code waiting on isDone() alone would wait on after
  // this error.
  EXPECT_FALSE(load->isDone());
  EXPECT_NO_THROW(Steps(2)) << "the failed load is not tried again";
}

TEST_F(SceneSwitch, LoadingAtOnceReplacesTheSceneToo) {
  Handle<GameObject> title(Named("Title"));
  // No step follows: the synchronous call has destroyed the old objects and made the new ones by
  // the time it returns.
  world->LoadScene("Shop");
  EXPECT_FALSE(title);
  EXPECT_NE(Named("Shop"), nullptr);
  EXPECT_EQ(world->activeScene(), "Shop");
}

// ---- reading ahead while a load waits -----------------------------------------------------------

// A data asset naming a template and another asset at once, and one more for later.
class AheadSupply final : public engine::Asset {
 public:
  Handle<GameObject> prefab;
  Handle<AheadSupply> next;
  // Unlike the two handles above, this holds a name until someone asks for the asset, so building
  // the owner neither loads nor reads ahead the file behind it.
  engine::AssetRef<AheadSupply> later;
  void Fields(engine::FieldVisitor& f) override {
    f("prefab", prefab);
    f("next", next);
    f("later", later);
  }
};

// A plain record, neither asset nor component. Its own Fields lets a visitor descend into it, so
// an asset named inside a nested record is found too.
struct AheadSlot {
  Handle<GameObject> prefab;
  void Fields(engine::FieldVisitor& f) { f("prefab", prefab); }
};

// Names content in a plain field, a list and a record.
class AheadStock final : public engine::Component {
 public:
  Handle<AheadSupply> supply;
  std::vector<Handle<GameObject>> prefabs;
  AheadSlot slot;
  // The strings are the keys used in the scene and template texts of the fixture, so renaming one
  // here means changing the JSON as well.
  void Fields(engine::FieldVisitor& f) override {
    f("supply", supply);
    f("prefabs", prefabs);
    f("slot", slot);
  }
};

// `components` is raw JSON placed between the array brackets; left empty it gives an empty array.
// The name isn't escaped.
std::string Template(const std::string& name, const std::string& components = "") {
  return R"({"type": "Template", "object": {"name": ")" + name + R"(", "components": [)" + components + "]}}";
}

// Every file the depot's build loads at once, and the one it only names for later.
const std::vector<std::string> kDepotFiles = {"Supplies/Box", "Prefabs/Crate",  "Prefabs/Barrel",
                                              "Prefabs/Lid",  "Supplies/Spare", "Prefabs/Pallet",
                                              "Prefabs/Nail"};
constexpr const char* kLaterFile = "Supplies/Later";

class ReadAhead : public SceneSwitch {
 protected:
  ReadAhead() {
    auto& types = engine::TypeRegistry::Global();
    types.AddAsset<AheadSupply>("AheadSupply");
    types.AddComponent<AheadStock>("AheadStock");
    // Depot names Box, Crate, Barrel and Lid directly. Box leads on to Pallet and Spare, and
    // Barrel's child to Nail, which makes seven files. Shelf names Box a second time, so a file
    // reached twice must still be counted once. Crate's file is written by the base fixture.
    content.Write("Scenes/Depot.json", R"({"type": "Scene", "objects": [
      {"name": "Depot", "components": [
        {"type": "SwitchProbe"},
        {"type": "AheadStock", "supply": {"asset": "Supplies/Box"},
         "prefabs": [{"asset": "Prefabs/Crate"}, {"asset": "Prefabs/Barrel"}],
         "slot": {"prefab": {"asset": "Prefabs/Lid"}}}],
       "children": [{"name": "Shelf", "components": [
         {"type": "AheadStock", "supply": {"asset": "Supplies/Box"}}]}]}]})");
    content.Write("Supplies/Box.json", R"({"type": "AheadSupply", "prefab": {"asset": "Prefabs/Pallet"},
      "next": {"asset": "Supplies/Spare"}, "later": {"asset": "Supplies/Later"}})");
    content.Write("Supplies/Spare.json", R"({"type": "AheadSupply"})");
    content.Write("Supplies/Later.json", R"({"type": "AheadSupply"})");
    // The reference to Nail sits on a child object of the template, so it is found only by a walk
    // that goes down into children.
    content.Write(
        "Prefabs/Barrel.json",
        R"({"type": "Template", "object": {"name": "Barrel", "children": [{"name": "Hoop", "components": [
                      {"type": "AheadStock", "prefabs": [{"asset": "Prefabs/Nail"}]}]}]}})");
    content.Write("Prefabs/Lid.json", Template("Lid"));
    content.Write("Prefabs/Pallet.json", Template("Pallet"));
    content.Write("Prefabs/Nail.json", Template("Nail"));
  }

  // The world as a list: every object in creation order (templates too) with its id and its
  // components' ids, and the callbacks in the order they ran (but the waiting frames' Updates).
  std::vector<std::string> Described() const {
    // The result is compared whole between runs, so it holds ids as well as names: an object 5
    // with components 6 and 7 gives "Depot#5 6 7". An extra or reordered creation shifts the ids
    // and shows up as a difference.
    std::vector<std::string> out;
    for (const auto& o : world->registry().objects()) {
      if (!o || !o->alive()) continue;
      std::string line = o->name + "#" + std::to_string(o->id()) + (o->isTemplate() ? " template" : "");
      for (const auto& c : o->components()) line += " " + std::to_string(c->id());
      out.push_back(line);
    }
    // The frame number is cut off because the switch happens at a different frame for each waiting
    // time. "Title.Update" lines are dropped for the same reason: their number grows with the
    // wait. "Depot.Update@4" stays as "Depot.Update".
    for (const std::string& note : Notes())
      if (std::string line = note.substr(0, note.find('@')); line != "Title.Update") out.push_back(line);
    return out;
  }

  // Switches to the depot after `heldFrames` frames of waiting.
  void SwitchAfter(int heldFrames) {
    auto load = world->LoadSceneAsync("Depot");
    // With 0 the load is allowed at once, Steps(0) runs nothing and the single step below
    // switches. With 3 it waits three frames and the fourth switches.
    load->allowSceneActivation = heldFrames == 0;
    Steps(heldFrames);
    load->allowSceneActivation = true;
    Steps(1);
    ASSERT_EQ(world->activeScene(), "Depot");
  }
};

TEST_F(ReadAhead, AWaitingLoadReadsAFileAFrameOfWhatItsBuildLoadsAndTheBuildTakesThem) {
  auto load = world->LoadSceneAsync("Depot");
  load->allowSceneActivation = false;
  Steps(1);
  EXPECT_EQ(world->assets().readAheadCount(), 0u) << "the first frame walks the scene's own file";
  // One more file per frame: the count is 1 after the second step and 7 after the eighth.
  for (std::size_t frame = 1; frame <= kDepotFiles.size(); ++frame) {
    Steps(1);
    EXPECT_EQ(world->assets().readAheadCount(), frame);
  }
  // Spare frames, to catch a read that goes on past the seven, for example into the asset that is
  // only named.
  Steps(5);
  EXPECT_EQ(world->assets().readAheadCount(), kDepotFiles.size()) << "nothing more, the later one neither";
  for (const std::string& name : kDepotFiles)
    EXPECT_EQ(world->assets().readCount(name), 0u) << name << " is not loaded while the load waits";
  EXPECT_EQ(Named("Depot"), nullptr);

  // The build finds them all though the disk no longer has them.
  for (const std::string& name : kDepotFiles) std::filesystem::remove(content.path() / (name + ".json"));
  load->allowSceneActivation = true;
  Steps(1);
  ASSERT_EQ(world->activeScene(), "Depot");
  auto* stock = Named("Depot")->GetComponent<AheadStock>();
  ASSERT_NE(stock, nullptr);
  ASSERT_TRUE(stock->supply);
  EXPECT_EQ(stock->supply->prefab->name, "Pallet");
  EXPECT_TRUE(stock->supply->next);
  EXPECT_EQ(stock->supply->later.name(), kLaterFile);
  EXPECT_FALSE(stock->supply->later.loaded());
  ASSERT_EQ(stock->prefabs.size(), 2u);
  EXPECT_EQ(stock->prefabs[1]->name, "Barrel");
  EXPECT_EQ(stock->slot.prefab->name, "Lid");
  // Box was named by two components but loaded once. The texts held in reserve are used up by the
  // build, so their count is back at 0.
  for (const std::string& name : kDepotFiles) EXPECT_EQ(world->assets().readCount(name), 1u) << name;
  EXPECT_EQ(world->assets().readCount(kLaterFile), 0u);
  EXPECT_EQ(world->assets().readAheadCount(), 0u);
}

TEST_F(ReadAhead, TheSwitchMakesTheSameObjectsWithTheSameIdsInTheSameOrderWithOrWithoutIt) {
  SwitchAfter(0);
  const std::vector<std::string> atOnce = Described();
  // Guards against comparing two nearly empty lists, which would agree whatever the switch did.
  ASSERT_GT(atOnce.size(), kDepotFiles.size());
  // The waits stop the reading at different stages: after 1 frame only the scene file has been
  // walked, after 3 two of the seven files are held, and after 30 all of them are.
  for (int held : {1, 3, 30}) {
    // A rebuilt world hands out ids from the start again, without which no two runs could match.
    // The log is cleared after the rebuild so that it holds nothing from the earlier world, and
    // Title is then set up as in the fixture's constructor.
    Rebuild();
    Notes().clear();
    world->LoadScene("Title");
    world->StartNewComponents();
    SwitchAfter(held);
    EXPECT_EQ(Described(), atOnce) << "held back " << held << " frames";
  }
}

TEST_F(ReadAhead, ABadFileFailsTheBuildJustAsItWouldWithoutIt) {
  const struct {
    const char* why;
    const char* file;
    std::string text;
  } cases[] = {
      {"malformed JSON", "Prefabs/Barrel.json", R"({"type": "Template", "object": )"},
      {"an unknown component", "Prefabs/Barrel.json",
       Template("Barrel", R"({"type": "NoSuchType", "prefab": {"asset": "Prefabs/Nail"}})")},
      {"a name leaving the root", "Prefabs/Barrel.json",
       Template("Barrel", R"({"type": "AheadStock", "prefabs": [{"asset": "../Nail"}]})")},
      {"a missing file", "Supplies/Box.json",
       R"({"type": "AheadSupply", "next": {"asset": "Supplies/Gone"}})"},
      {"a field of the wrong kind", "Supplies/Box.json",
       R"({"type": "AheadSupply", "prefab": {"asset": "Supplies/Spare"}})"},
  };
  for (const auto& c : cases) {
    content.Write(c.file, c.text);
    // Index 0 holds the message of the build that read nothing ahead, index 1 that of the build
    // after 20 waiting frames, more than the 8 a complete read-ahead takes.
    std::string errors[2];
    for (int held : {0, 20}) {
      Rebuild();
      world->LoadScene("Title");
      auto load = world->LoadSceneAsync("Depot");
      load->allowSceneActivation = false;
      // Outside the try on purpose: a bad file met while waiting must stay silent until the build,
      // and an exception here would fail the test.
      Steps(held);
      load->allowSceneActivation = true;
      try {
        Steps(1);
        ADD_FAILURE() << c.why << ": the build went through";
      } catch (const engine::ContentError& e) {
        errors[held == 0 ? 0 : 1] = e.what();
      }
      // Checked after the failure: nothing of the half-built scene stays in the world, and the
      // texts read ahead are let go as well.
      EXPECT_EQ(Named("Depot"), nullptr) << c.why;
      EXPECT_EQ(world->assets().readAheadCount(), 0u) << c.why;
    }
    // Needed because two empty messages would also compare equal.
    EXPECT_FALSE(errors[0].empty()) << c.why;
    EXPECT_EQ(errors[1], errors[0]) << c.why;
  }
}

TEST_F(ReadAhead, AChangeOfContentSetAfterAFileWasReadAheadStillApplies) {
  auto load = world->LoadSceneAsync("Depot");
  load->allowSceneActivation = false;
  Steps(20);
  ASSERT_EQ(world->assets().readAheadCount(), kDepotFiles.size());
  // Box's text is already held in memory at this point, so the override has to be applied when the
  // asset is built and not when its file is read.
  world->assets().SetOverride("Supplies/Box.json", "/prefab", R"({"asset": "Prefabs/Nail"})");
  load->allowSceneActivation = true;
  Steps(1);
  // Load returns the base asset type, so the cast also checks that Box came out as the expected
  // kind.
  auto* box = dynamic_cast<AheadSupply*>(world->assets().Load("Supplies/Box"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->prefab);
  EXPECT_EQ(box->prefab->name, "Nail");
  EXPECT_EQ(world->assets().readCount("Prefabs/Pallet"), 0u) << "read ahead for nothing, and dropped";
  EXPECT_EQ(world->assets().readAheadCount(), 0u);
}

}  // namespace
