// Scene switching: a load in the background held back at 0.9 (once its work ahead is done), then replacing
// the scene when the next frame begins, with the new scene's Starts before its first frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/Instantiate.h"
#include "engine/world/Resources.h"
#include "engine/world/World.h"
#include "support/FixedFrame.h"
#include "support/TempDir.h"

using engine::GameObject;
using engine::Handle;

namespace {

using support::kSixtieth;

// The list is shared by every test in this file and by each world a test builds, so whoever needs
// a clean record clears it first. SceneSwitch and Fresh both clear it before loading Title, which
// keeps Title's own Awake and Start in the record.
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
  void Note(const char* what) {
    // The count comes from the current world at the moment of the call. Callbacks run while a
    // frame begins still carry the previous frame's count: a switch after three frames notes "Game
    // A.Start@3", then "Game A.Update@4".
    Notes().push_back(gameObject().name + "." + what + "@" +
                      std::to_string(engine::World::Current().frameCount()));
  }
};

// A component whose Update a test fills in.
class UpdateHook final : public engine::Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // Calling an empty std::function throws, so a hook with nothing filled in does nothing.
    if (onUpdate) onUpdate();
  }
};

// Builds a scene with one SwitchProbe on each named object, in the order given. Names go into the
// JSON unescaped, so they must hold no quotes or backslashes; an empty list gives an empty
// "objects" array.
std::string Scene(const std::vector<std::string>& names) {
  std::string objects;
  for (const auto& n : names)
    objects += (objects.empty() ? "" : ",") + std::string(R"({"name": ")") + n +
               R"(", "components": [{"type": "SwitchProbe"}]})";
  return R"({"type": "Scene", "objects": [)" + objects + "]}";
}

// Each test starts with Title loaded and started but no frame stepped, so the first Step is frame
// 1. Derived fixtures run their constructors after that point and can still add files, since
// scenes are read when asked for.
class SceneSwitch : public support::WorldFixture {
 protected:
  SceneSwitch() {
    // The registry is global, and the name must equal the "type" that Scene() writes. It has to be
    // registered before Title is loaded below.
    engine::TypeRegistry::Global().AddComponent<SwitchProbe>("SwitchProbe");
    content.Write("Scenes/Title.json", Scene({"Title"}));
    content.Write("Scenes/Game.json", Scene({"Game A", "Game B"}));
    content.Write("Scenes/Shop.json", Scene({"Shop"}));
    // Well-formed JSON that names an unregistered type: asking for the load succeeds, and the
    // failure comes when the scene is built.
    content.Write("Scenes/Broken.json",
                  R"({"type": "Scene", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    content.Write("Prefabs/Crate.json", R"({"type": "Template", "object": {"name": "Crate"}})");
    Notes().clear();
    world->LoadScene("Title");
    world->StartNewComponents();
  }
  // Returns the first object of that name in the world's walk, or null. The walk cannot be stopped
  // early, so the check on found keeps a later namesake from replacing the first.
  GameObject* Named(const std::string& name) const {
    GameObject* found = nullptr;
    world->ForEachObject([&](GameObject& o) {
      if (!found && o.name == name) found = &o;
    });
    return found;
  }
  // A member initialiser runs before the constructor's body, so the directory is ready when the
  // body writes its files.
  const support::TempDir& content = OwnContent();
};

TEST_F(SceneSwitch, AHeldBackLoadStaysAtNinetyPercentAndTheSceneRunsOn) {
  auto load = world->LoadSceneAsync("Game");
  // This must be set before the next Step: a load left at its default would switch when that frame
  // begins.
  load->allowSceneActivation = false;
  for (int frame = 1; frame <= 120; ++frame) {
    world->Step(kSixtieth);
    // Game's objects name no content, so walking the scene is its whole work ahead. That is
    // finished within the first frame, and progress stands at 0.9 from then on.
    ASSERT_FLOAT_EQ(load->progress(), 0.9f) << "frame " << frame;
    ASSERT_FALSE(load->isDone()) << "frame " << frame;
  }
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
  EXPECT_EQ(Named("Game A"), nullptr) << "nothing of the new scene exists before it activates";
  // One Update carrying the last frame's number shows that the old scene was still being run after
  // 120 frames of waiting.
  EXPECT_EQ(std::count(Notes().begin(), Notes().end(), "Title.Update@120"), 1);
}

TEST_F(SceneSwitch, OnceAllowedTheSceneReplacesTheOldWhenTheNextFrameBegins) {
  auto load = world->LoadSceneAsync("Game");
  load->allowSceneActivation = false;
  Steps(3);
  // A handle turns false when its object is destroyed, where a plain pointer would be left
  // dangling after the switch.
  Handle<GameObject> title(Named("Title"));
  // Dropping the notes of the three waiting frames leaves just the switching frame to compare.
  Notes().clear();

  load->allowSceneActivation = true;
  EXPECT_FALSE(load->isDone()) << "done only once the scene has taken over";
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
  // The flag changes in the middle of Title's own Update, after this frame's moment for switching
  // has passed. The lambda holds load by reference, which is valid because load lives until the
  // test ends.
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
  // Three objects that are not in Title's file: one made in code, one copied from a template and
  // one parented to a scene object. The switch has to remove each of them, not just what the file
  // listed.
  Handle<GameObject> made(world->CreateObject("Made In Code"));
  Handle<GameObject> copy(engine::Instantiate(*crate));
  Handle<GameObject> child(world->CreateObject("Child", Named("Title")));
  Handle<GameObject> templateRoot(crate);

  // The returned load is dropped and left at its defaults, so the switch neither needs the caller
  // to keep it nor to allow it.
  world->LoadSceneAsync("Game");
  Steps(1);

  EXPECT_FALSE(made);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(child);
  ASSERT_TRUE(templateRoot) << "templates are content, not part of a scene";
  // Copying it once more shows that the template still works in the new scene, beyond merely being
  // alive.
  EXPECT_NE(engine::Instantiate(*templateRoot), nullptr);
}

TEST_F(SceneSwitch, AMissingSceneFailsInTheCallerAndTheSceneRunsOn) {
  // A file that does not exist is reported by the call itself, unlike Broken, whose error waits
  // for the frame that builds it.
  EXPECT_THROW(world->LoadSceneAsync("Nowhere"), engine::ContentError);
  // These frames would throw or switch if the refused request had been left in the queue.
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title");
  EXPECT_NE(Named("Title"), nullptr);
}

TEST_F(SceneSwitch, LoadsWaitInTheOrderAskedOneSwitchAFrame) {
  auto game = world->LoadSceneAsync("Game");
  auto shop = world->LoadSceneAsync("Shop");
  // Only the first load is held back. Shop keeps its default and could switch, so its place behind
  // Game is what stops it.
  game->allowSceneActivation = false;
  Steps(2);
  EXPECT_EQ(world->activeScene(), "Title") << "a later load waits behind one held back";
  EXPECT_FALSE(shop->isDone());

  game->allowSceneActivation = true;
  // Both loads are now allowed, yet this frame takes just the one at the front; Shop follows in
  // the next.
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Game");
  EXPECT_FALSE(shop->isDone());
  Steps(1);
  EXPECT_EQ(world->activeScene(), "Shop");
  EXPECT_TRUE(shop->isDone());
  EXPECT_EQ(Named("Game A"), nullptr);
}

TEST_F(SceneSwitch, ASceneThatCannotBeBuiltFailsTheFrameOnceAndLeavesNothingOfIt) {
  auto load = world->LoadSceneAsync("Broken");
  EXPECT_THROW(world->Step(kSixtieth), engine::ContentError);
  EXPECT_EQ(Named("X"), nullptr);
  EXPECT_EQ(Named("Title"), nullptr) << "the old scene had gone before the new one failed";
  // The old scene is destroyed and the new one undone, so no scene is active and the name is
  // empty.
  EXPECT_EQ(world->activeScene(), "");
  // A load that failed stays not done, so isDone by itself does not tell a failure from a wait.
  EXPECT_FALSE(load->isDone());
  EXPECT_NO_THROW(Steps(2)) << "the failed load is not tried again";
}

TEST_F(SceneSwitch, LoadingAtOnceReplacesTheSceneToo) {
  Handle<GameObject> title(Named("Title"));
  // LoadScene switches inside the call: the checks below hold without a Step.
  world->LoadScene("Shop");
  EXPECT_FALSE(title);
  EXPECT_NE(Named("Shop"), nullptr);
  EXPECT_EQ(world->activeScene(), "Shop");
}

// ---- loading ahead while a load waits -----------------------------------------------------------

// A data asset naming a template and another asset at once, and one more for later. What it saw of
// the asset it names when it was loaded tells the order files were built in.
class AheadSupply final : public engine::Asset {
 public:
  Handle<GameObject> prefab;
  Handle<AheadSupply> next;
  // Holds the name until the asset is asked for. Unlike the two handles above, it does not make
  // the build load the file it names.
  engine::AssetRef<AheadSupply> later;
  std::string label;
  // Left out of Fields, so it cannot come from a file; OnLoaded alone sets it.
  std::string seen;
  // The order matters to the ring test, because label is read after next. West enters East before
  // reading its own label, so East finds West with an empty label and sees "[]". East then
  // finishes with its label set, and West sees "[east]".
  void Fields(engine::FieldVisitor& f) override {
    f("prefab", prefab);
    f("next", next);
    f("later", later);
    f("label", label);
  }
  // Runs once the fields are read. A null next gives "none", while a next whose label is still
  // unread gives "[]", so the two cases stay apart.
  void OnLoaded() override { seen = next ? "[" + next->label + "]" : "none"; }
};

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
  void Fields(engine::FieldVisitor& f) override {
    f("supply", supply);
    f("prefabs", prefabs);
    f("slot", slot);
  }
};

// Loads by name in Awake, as a game's start-up does.
class AheadStartUp final : public engine::Component {
 public:
  // Each result goes into Notes without an "@", so Described keeps the whole line and a load that
  // finds nothing shows up as a difference.
  void Awake() override {
    for (const char* wanted : {"Supplies/Later", "Extras/A Two", "Extras/A"})
      Notes().push_back(std::string(wanted) +
                        (engine::Resources::Load<AheadSupply>(wanted) ? " found" : " none"));
  }
};

// The components argument is the inside of a JSON array: objects separated by commas, or nothing
// for an empty list. Like Scene(), it escapes nothing.
std::string Template(const std::string& name, const std::string& components = "") {
  return R"({"type": "Template", "object": {"name": ")" + name + R"(", "components": [)" + components + "]}}";
}

// Every file the depot's build loads at once, in the order the build finishes them, and the one it
// only names for later.
const std::vector<std::string> kDepotFiles = {"Prefabs/Pallet", "Supplies/Spare", "Supplies/Box",
                                              "Prefabs/Crate",  "Prefabs/Nail",   "Prefabs/Barrel",
                                              "Prefabs/Lid"};
constexpr const char* kLaterFile = "Supplies/Later";

// Adds content with references to the plain scenes of SceneSwitch. Tests compare a switch made at
// once with one made after waiting, each in a world where none of this content is loaded yet.
class LoadAhead : public SceneSwitch {
 protected:
  LoadAhead() {
    auto& types = engine::TypeRegistry::Global();
    types.AddAsset<AheadSupply>("AheadSupply");
    types.AddComponent<AheadStock>("AheadStock");
    types.AddComponent<AheadStartUp>("AheadStartUp");
    // A file is finished after the files it names. Box comes first but needs Pallet and then
    // Spare, giving Pallet, Spare, Box; then Crate; then Barrel, whose Hoop needs Nail, giving
    // Nail, Barrel; then Lid. Shelf names Box a second time, which must not load it again.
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
    content.Write("Supplies/Spare.json", R"({"type": "AheadSupply", "label": "spare"})");
    content.Write("Supplies/Later.json", R"({"type": "AheadSupply"})");
    // The reference sits on a child inside the template, so Nail is found only if the walk goes
    // down through children.
    content.Write(
        "Prefabs/Barrel.json",
        R"({"type": "Template", "object": {"name": "Barrel", "children": [{"name": "Hoop", "components": [
                      {"type": "AheadStock", "prefabs": [{"asset": "Prefabs/Nail"}]}]}]}})");
    content.Write("Prefabs/Lid.json", Template("Lid"));
    content.Write("Prefabs/Pallet.json", Template("Pallet"));
    content.Write("Prefabs/Nail.json", Template("Nail"));
    // A ring: each names the other, so what each saw of the other depends on which came first.
    content.Write("Scenes/Ring.json", R"({"type": "Scene", "objects": [{"name": "Ring", "components": [
      {"type": "AheadStock", "supply": {"asset": "Rings/West"}}]}]})");
    content.Write("Rings/West.json",
                  R"({"type": "AheadSupply", "next": {"asset": "Rings/East"}, "label": "west"})");
    // East names West back, closing the ring, and also names Nail, so a file outside the ring
    // hangs on it and must still be loaded once.
    content.Write("Rings/East.json", R"({"type": "AheadSupply", "next": {"asset": "Rings/West"},
      "prefab": {"asset": "Prefabs/Nail"}, "label": "east"})");
    // A scene whose start-up loads by name.
    content.Write("Scenes/Office.json", R"({"type": "Scene", "objects": [{"name": "Office", "components": [
      {"type": "AheadStartUp"}]}]})");
    // Names a file outside its own folder, so loading the Extras folder must bring in Spare as
    // well.
    content.Write("Extras/A.json", R"({"type": "AheadSupply", "next": {"asset": "Supplies/Spare"}})");
    content.Write("Extras/A Two.json", R"({"type": "AheadSupply"})");
  }

  // Sums how often each file was read for loading. A file that is merely read ahead still counts
  // 0, and one loaded twice would push the sum past the length of the list.
  std::size_t Loaded(const std::vector<std::string>& names) const {
    std::size_t n = 0;
    for (const std::string& name : names) n += world->assets().readCount(name);
    return n;
  }

  // The world as a list: the scene's objects in creation order with their components, the
  // templates by name (sorted: loaded ahead, they were made before the scene), and the callbacks
  // in the order they ran (but the waiting frames' Updates).
  std::vector<std::string> Described() const {
    std::vector<std::string> out, templates;
    for (const auto& o : world->registry().objects()) {
      // The registry's list can hold empty slots and objects already destroyed, such as those of
      // the scene just replaced.
      if (!o || !o->alive()) continue;
      if (o->isTemplate()) {
        templates.push_back(o->name);
        continue;
      }
      std::string line = o->name;
      for (const auto& c : o->components()) {
        // typeid on a reference to a polymorphic type gives the component's actual class. The text
        // of name() depends on the compiler, which does no harm as it is compared only within one
        // run.
        const engine::Component& component = *c;
        line += std::string(" ") + typeid(component).name();
      }
      out.push_back(line);
    }
    std::sort(templates.begin(), templates.end());
    for (std::string& t : templates) out.push_back("template " + t);
    // The frame count is cut off because it grows with the frames waited. Title.Update is dropped
    // for the same reason: it comes once for each waiting frame. A note without "@" stays whole,
    // since find then gives npos.
    for (const std::string& note : Notes())
      if (std::string line = note.substr(0, note.find('@')); line != "Title.Update") out.push_back(line);
    return out;
  }

  // Switches to the scene after `heldFrames` frames of waiting.
  void SwitchAfter(int heldFrames, const char* scene = "Depot", std::vector<std::string> alsoLoads = {}) {
    auto load = world->LoadSceneAsync(scene);
    // With 0 held frames the load is allowed from the start, Steps(0) does nothing, and the single
    // Step below switches with no waiting frame before it.
    load->allowSceneActivation = heldFrames == 0;
    load->alsoLoads = std::move(alsoLoads);
    Steps(heldFrames);
    load->allowSceneActivation = true;
    Steps(1);
    ASSERT_EQ(world->activeScene(), scene);
  }

  // Repeats the fixture's start in a new world, so nothing loaded by the previous one helps the
  // next. Notes are cleared after Rebuild, to drop whatever the old world wrote, and before Title
  // loads, so the record begins as it does after the constructor.
  void Fresh() {
    Rebuild();
    Notes().clear();
    world->LoadScene("Title");
    world->StartNewComponents();
  }
};

TEST_F(LoadAhead, EachStepReadsThenLoadsOneFileInTheOrderTheBuildFinishesThem) {
  engine::AssetStore& assets = world->assets();
  // Drives the store directly, without a World frame, so that each step can be checked by itself.
  assets.LoadAhead(assets.ReadScene("Depot"));
  ASSERT_TRUE(assets.LoadAheadStep());
  EXPECT_EQ(assets.readAheadCount(), 0u) << "the first step walks the scene's own file";
  // The seven files are first all read and then all loaded. With the walk that makes 1 + 7 + 7 =
  // 15 steps that report work, and the sixteenth returns false.
  for (std::size_t step = 1; step <= kDepotFiles.size(); ++step) {
    ASSERT_TRUE(assets.LoadAheadStep());
    EXPECT_EQ(assets.readAheadCount(), step) << "step " << step << " reads one file";
    EXPECT_EQ(Loaded(kDepotFiles), 0u) << "reading comes first";
  }
  for (std::size_t step = 1; step <= kDepotFiles.size(); ++step) {
    ASSERT_TRUE(assets.LoadAheadStep());
    EXPECT_EQ(Loaded(kDepotFiles), step) << "step " << step << " loads one file";
    EXPECT_EQ(assets.readCount(kDepotFiles[step - 1]), 1u) << "in build order: " << kDepotFiles[step - 1];
  }
  EXPECT_FALSE(assets.LoadAheadStep());
  EXPECT_EQ(assets.readCount(kLaterFile), 0u) << "a name for later is not followed";
  EXPECT_EQ(assets.readAheadCount(), 0u);
}

TEST_F(LoadAhead, AWaitingLoadsProgressFollowsItsWorkUpToNinetyPercent) {
  auto load = world->LoadSceneAsync("Depot");
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->progress(), 0) << "nothing done before its first frame";
  // The scene's walk, then each file read and loaded: 15 steps, 8 of them in the first frame.
  const float steps = static_cast<float>(1 + 2 * kDepotFiles.size());
  Steps(1);
  // Eight steps are the walk and the seven reads, so progress is 0.9 * 8 / 15 = 0.48 with every
  // file read and none loaded yet.
  EXPECT_FLOAT_EQ(load->progress(), 0.9f * 8 / steps);
  // The seven loading steps that remain fit in this second frame.
  Steps(1);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  Steps(5);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "held back, it stays there";
  EXPECT_FALSE(load->isDone());
}

TEST_F(LoadAhead, AWaitingLoadLoadsAheadAFewFilesAFrameAndTheSwitchFindsThemLoaded) {
  auto load = world->LoadSceneAsync("Depot");
  load->allowSceneActivation = false;
  Steps(1);
  EXPECT_GT(world->assets().readAheadCount(), 0u) << "the first frame reads";
  EXPECT_LT(Loaded(kDepotFiles), kDepotFiles.size()) << "a few steps a frame, not all";
  Steps(10);
  EXPECT_EQ(Loaded(kDepotFiles), kDepotFiles.size()) << "each once";
  EXPECT_EQ(world->assets().readCount(kLaterFile), 0u);
  EXPECT_EQ(world->assets().readAheadCount(), 0u);
  EXPECT_EQ(Named("Depot"), nullptr) << "nothing of the scene is made";
  EXPECT_EQ(world->activeScene(), "Title");

  // The build finds them all though the disk no longer has them.
  for (const std::string& name : kDepotFiles) std::filesystem::remove(content.path() / (name + ".json"));
  load->allowSceneActivation = true;
  Steps(1);
  ASSERT_EQ(world->activeScene(), "Depot");
  // From here each kind of reference is checked for its target: the plain field, the list and the
  // record.
  auto* stock = Named("Depot")->GetComponent<AheadStock>();
  ASSERT_NE(stock, nullptr);
  ASSERT_TRUE(stock->supply);
  EXPECT_EQ(stock->supply->prefab->name, "Pallet");
  // Spare was complete, label included, before Box's OnLoaded ran, just as when the build loads
  // them itself.
  EXPECT_EQ(stock->supply->seen, "[spare]");
  EXPECT_EQ(stock->supply->later.name(), kLaterFile);
  EXPECT_FALSE(stock->supply->later.loaded());
  ASSERT_EQ(stock->prefabs.size(), 2u);
  EXPECT_EQ(stock->prefabs[1]->name, "Barrel");
  EXPECT_EQ(stock->slot.prefab->name, "Lid");
  EXPECT_EQ(Loaded(kDepotFiles), kDepotFiles.size()) << "none read again";
}

TEST_F(LoadAhead, TheSwitchMakesTheSameObjectsInTheSameOrderWithTheSameCallbacksWithOrWithoutIt) {
  SwitchAfter(0);
  const std::vector<std::string> atOnce = Described();
  // Guards the comparison below: two descriptions that were both empty or nearly so would match
  // and prove nothing.
  ASSERT_GT(atOnce.size(), kDepotFiles.size());
  // Held back long enough to load everything, and cut short while reading or loading.
  for (int held : {1, 3, 10, 30}) {
    Fresh();
    // At eight steps a frame, one held frame leaves the seven files read but not loaded, while
    // three or more leave them all loaded. The build must give the same result from either state.
    SwitchAfter(held);
    EXPECT_EQ(Described(), atOnce) << "held back " << held << " frames";
  }
}

TEST_F(LoadAhead, FilesThatNameEachOtherAreBuiltAsTheBuildWouldHaveBuiltThem) {
  std::string seen[2];
  for (int held : {0, 30}) {
    Fresh();
    SwitchAfter(held, "Ring");
    // The scene has already loaded both files, so Load hands back the existing assets; the read
    // counts below confirm that neither was read again.
    auto* west = dynamic_cast<AheadSupply*>(world->assets().Load("Rings/West"));
    auto* east = dynamic_cast<AheadSupply*>(world->assets().Load("Rings/East"));
    ASSERT_TRUE(west && east);
    // Slot 0 holds what the plain build saw and slot 1 what came of loading ahead.
    seen[held ? 1 : 0] = west->seen + " " + east->seen;
    EXPECT_EQ(world->assets().readCount("Rings/West"), 1u);
    EXPECT_EQ(world->assets().readCount("Prefabs/Nail"), 1u);
  }
  // The scene names West first: West is entered first and East sees it before its label is read.
  EXPECT_EQ(seen[0], "[east] []");
  EXPECT_EQ(seen[1], seen[0]);
}

TEST_F(LoadAhead, WhatTheStartUpLoadsByNameIsLoadedAheadWhenTheLoadIsTold) {
  const std::vector<std::string> named = {"Supplies/Later", "Extras/A", "Extras/A Two", "Supplies/Spare"};
  // The baseline: the start-up loads everything itself, with no waiting frame and nothing listed
  // in alsoLoads.
  SwitchAfter(0, "Office");
  const std::vector<std::string> atOnce = Described();
  Fresh();
  auto load = world->LoadSceneAsync("Office");
  load->allowSceneActivation = false;
  // A folder, a name, and names that are not there or are refused.
  load->alsoLoads = {"Extras/", kLaterFile, "Supplies/Gone", "../Outside", "Nowhere/"};
  // Waiting passes without an exception, so names that cannot be loaded are passed over and do not
  // fail the running scene.
  Steps(30);
  EXPECT_EQ(Loaded(named), named.size()) << "Extras/A names Spare, loaded too";
  load->allowSceneActivation = true;
  Steps(1);
  ASSERT_EQ(world->activeScene(), "Office");
  EXPECT_EQ(Loaded(named), named.size()) << "the start-up found them loaded";
  EXPECT_EQ(Described(), atOnce);
}

TEST_F(LoadAhead, ABadFileFailsTheBuildJustAsItWouldWithoutIt) {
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
  // A file stays as written for the cases that follow. The two Box cases therefore run with
  // Barrel's last text still on disk, and the build meets Box first because supply is visited
  // before prefabs.
  for (const auto& c : cases) {
    content.Write(c.file, c.text);
    std::string errors[2];
    for (int held : {0, 20}) {
      // A new world for each run, so nothing read or loaded in the run before can change where the
      // error appears.
      Rebuild();
      world->LoadScene("Title");
      auto load = world->LoadSceneAsync("Depot");
      load->allowSceneActivation = false;
      // Outside the try on purpose: a bad file met while loading ahead must not throw in a waiting
      // frame, and the error is expected from the switching Step alone.
      Steps(held);
      load->allowSceneActivation = true;
      try {
        Steps(1);
        ADD_FAILURE() << c.why << ": the build went through";
      } catch (const engine::ContentError& e) {
        errors[held == 0 ? 0 : 1] = e.what();
      }
      EXPECT_EQ(Named("Depot"), nullptr) << c.why;
      // A failed build also lets go of the files that were read ahead for it.
      EXPECT_EQ(world->assets().readAheadCount(), 0u) << c.why;
    }
    EXPECT_FALSE(errors[0].empty()) << c.why;
    // The same message either way means that loading ahead neither hides the first error nor
    // changes which one is met first.
    EXPECT_EQ(errors[1], errors[0]) << c.why;
  }
}

TEST_F(LoadAhead, AChangeOfContentAppliesToAFileReadAheadAndIsRefusedOnceItIsLoaded) {
  engine::AssetStore& assets = world->assets();
  assets.LoadAhead(assets.ReadScene("Depot"));
  // The bound is inclusive: eight steps, one for the walk and seven for the reads. It stops
  // exactly between reading and loading, which the two checks below confirm.
  for (std::size_t step = 0; step <= kDepotFiles.size(); ++step) assets.LoadAheadStep();
  ASSERT_EQ(assets.readAheadCount(), kDepotFiles.size());
  ASSERT_EQ(Loaded(kDepotFiles), 0u);
  // Box's text is already in memory but no asset has been built from it, so the change has to
  // reach the copy read ahead: its prefab turns from Pallet to Nail.
  assets.SetOverride("Supplies/Box.json", "/prefab", R"({"asset": "Prefabs/Nail"})");
  // Runs the steps that are left until one reports no more work, so Spare is loaded by the time
  // its override is tried.
  while (assets.LoadAheadStep()) {
  }
  EXPECT_THROW(assets.SetOverride("Supplies/Spare.json", "/label", R"("late")"), engine::ContentError)
      << "loaded ahead is loaded";
  world->LoadScene("Depot");
  auto* box = dynamic_cast<AheadSupply*>(assets.Load("Supplies/Box"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->prefab);
  EXPECT_EQ(box->prefab->name, "Nail");
  // A single read shows that the override was applied to the text already held, without going back
  // to the disk.
  EXPECT_EQ(assets.readCount("Supplies/Box"), 1u);
}

}  // namespace
