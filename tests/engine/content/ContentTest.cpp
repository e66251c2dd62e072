/*
 * Loads JSON content into a World and checks what comes out: scene objects with their fields and
 * references, cached data assets, templates, error messages and overrides. The test components and
 * the asset class are registered under names that the JSON files give as their "type", and each
 * class lists its loadable fields in Fields. Component callbacks write into one shared journal,
 * which the fixture clears before each test and the tests then compare with the expected order.
 * Tests on good content mostly use the fixture folder, while those that need broken, late or
 * misplaced files write them into a temporary root. That root is declared before the World using
 * it, so the World is destroyed first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/Resources.h"
#include "engine/world/World.h"

namespace fs = std::filesystem;
using engine::ContentError;
using engine::GameObject;
using engine::Handle;
using engine::World;

namespace {

// What the callbacks of the test classes saw, in order.
std::vector<std::string>& Journal() {
  // One list for the whole process, created on first use. It outlives each test and each World, so
  // lines from an earlier test would remain if nobody cleared it.
  static std::vector<std::string> journal;
  return journal;
}

// The values leave gaps on purpose of the checks: 5 lies between Angry (3) and Sleepy (7) and
// belongs to no member, which the table of bad content uses.
enum class Mood : std::int32_t { Calm = 0, Angry = 3, Sleepy = 7 };

}  // namespace

// The specialization has to stand in a scope enclosing engine, so the unnamed namespace is closed
// before it and opened again after it. It must also come before Brain::Fields, the first use of
// Mood as a field.
template <>
struct engine::EnumNames<Mood> {
  // Names and values must be kept in step with Mood by hand. The order matters too: the error for
  // an unknown member is expected to list "Calm, Angry, Sleepy".
  static constexpr engine::EnumMember list[] = {{"Calm", 0}, {"Angry", 3}, {"Sleepy", 7}};
  static constexpr std::span<const engine::EnumMember> members{list};
};

namespace {

// Writes a line for Awake and for Update, so a test can tell an object that was merely loaded from
// one that has started and one that runs each frame.
class Pawn : public engine::Component {
 public:
  // The default differs from the values the tests expect from files (30, 4 and 2), so a field that
  // was never read shows up.
  std::int32_t hp = 1;
  void Fields(engine::FieldVisitor& f) override { f("hp", hp); }
  void Awake() override { Journal().push_back("Awake Pawn " + gameObject().name); }
  void Update() override { Journal().push_back("Update Pawn " + gameObject().name); }
};

// A second component class without Update. Brain searches the scene for it by type, and the Enemy
// object carries one that is disabled in the file yet still gets its Awake.
class Beacon : public engine::Component {
 public:
  engine::Color tint;
  void Fields(engine::FieldVisitor& f) override { f("tint", tint); }
  void Awake() override { Journal().push_back("Awake Beacon " + gameObject().name); }
};

// The data asset of these tests. It can point to another Loot and to a template, which is enough
// to build reference cycles and mixed dependencies between content files.
class Loot : public engine::Asset {
 public:
  std::string title;
  std::int32_t value = 0;
  // An asset file holds no objects, so a plain object path such as "Egg" cannot resolve here; the
  // reference has to take the {"asset": name} form.
  Handle<GameObject> prefab;
  // A handle and not a pointer: after the target is unloaded it reads as none, which the unload
  // test relies on.
  Handle<Loot> next;
  void Fields(engine::FieldVisitor& f) override {
    f("title", title);
    f("value", value);
    f("prefab", prefab);
    f("next", next);
  }
};

// A record nested in a component's list. It has no engine base class; a Fields method of the same
// shape is what lets the visitor descend into it and report errors such as "TestBrain.waves[1]".
struct Wave {
  std::int32_t count = 0;
  float delay = 0;
  Handle<GameObject> spawnAt;
  void Fields(engine::FieldVisitor& f) {
    f("count", count);
    f("delay", delay);
    f("spawnAt", spawnAt);
  }
};

// Carries one field of each kind the tests load: numbers, text, vectors, a rotation, a colour, an
// enum, handles to an object, a component and an asset, and lists of records and of handles.
class Brain : public engine::Component {
 public:
  std::int32_t count = 7;
  float speed = 1.5f;
  bool ready = false;
  std::string label = "none";
  // Optional text accepts a string or null. Starting with a value keeps a null in the file
  // distinct from a key that was left out, which keeps "none".
  std::optional<std::string> nick = std::string("none");
  engine::Vec3 offset{};
  engine::Vec2 size{};
  engine::Quat turn{};
  engine::Color tint{};
  Mood mood = Mood::Calm;
  Handle<GameObject> target;
  Handle<Pawn> pawn;
  Handle<Loot> loot;
  std::vector<Wave> waves;
  std::vector<Handle<GameObject>> others;

  // What Awake could see of the rest of the scene.
  std::int32_t pawnHpAtAwake = -1;
  // Neither this nor pawnHpAtAwake is listed in Fields, so a file cannot set them; only Awake
  // does. The -1 above stays if the pawn handle is none at that time.
  bool beaconFoundAtAwake = false;

  // The names given here are the JSON keys. A key in the file that no call here names is an error,
  // so a new member needs its line here before content can use it.
  void Fields(engine::FieldVisitor& f) override {
    f("count", count);
    f("speed", speed);
    f("ready", ready);
    f("label", label);
    f("nick", nick);
    f("offset", offset);
    f("size", size);
    f("turn", turn);
    f("tint", tint);
    f("mood", mood);
    f("target", target);
    f("pawn", pawn);
    f("loot", loot);
    f("waves", waves);
    f("others", others);
  }
  // Runs in the middle of scene start-up and records what is already there. The handle is tested
  // before use because a scene may leave the pawn out.
  void Awake() override {
    Journal().push_back("Awake Brain " + gameObject().name);
    if (pawn) pawnHpAtAwake = pawn->hp;
    // The search is given no world, so it works on the current one; the tests keep a single World
    // alive at a time.
    beaconFoundAtAwake = engine::FindFirstObjectOfType<Beacon>() != nullptr;
  }
};

// MM_TEST_FIXTURES has to be defined by the build as the folder that holds the fixtures; without
// it this does not compile.
const std::string kFixtures = std::string(MM_TEST_FIXTURES) + "/content";

// A content root of its own per test, with a folder beside it that lies outside the root.
class TempRoot {
 public:
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
  // and it holds the real folder name afterwards.
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "mm-content-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Set only once the folder exists. If mkdtemp fails the constructor throws, the destructor
    // does not run, and nothing is removed.
    base_ = pattern;
    // The content root is one level below the temporary folder, so a name like "../x" leads to a
    // place the test owns and can fill.
    fs::create_directories(base_ / "root");
  }
  ~TempRoot() {
    // The overload with an error code reports a failed removal through ec instead of throwing,
    // since an exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  // The path must be relative: joining an absolute path with / would drop the root and write
  // elsewhere.
  void Write(const std::string& relative, const std::string& text) const { WriteAt(root() / relative, text); }
  // Static and free of the root, so a test can also place files beside it.
  static void WriteAt(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is complete on disk
    // before any load. Binary mode keeps line ends exactly as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path root() const { return base_ / "root"; }
  fs::path base() const { return base_; }

 private:
  fs::path base_;
};

// Takes a snapshot in the world's own order, parents ahead of their children. Loaded templates do
// not appear in it, which several tests use to show that a load added nothing to the scene.
std::vector<GameObject*> SceneObjects(const World& w) {
  std::vector<GameObject*> out;
  w.ForEachObject([&](GameObject& o) { out.push_back(&o); });
  return out;
}

// Looks up an object by path from a root object. For "Road/Slot 2" the slash is at 4, so "Road" is
// compared with the roots and "Slot 2" goes to Transform::Find. Without a slash the position is
// npos and the whole path is the root's name.
GameObject* Find(const World& w, std::string_view path) {
  auto slash = path.find('/');
  for (GameObject* o : SceneObjects(w)) {
    // Objects with a parent are skipped, so a child that shares a root's name is not taken for it.
    if (o->transform.parent() || o->name != path.substr(0, slash)) continue;
    if (slash == std::string_view::npos) return o;
    engine::Transform* t = o->transform.Find(path.substr(slash + 1));
    // The first root with a matching name decides. If it lacks the child the result is null, even
    // when a later root of the same name has one, as can happen after a scene is loaded twice.
    return t ? &t->gameObject() : nullptr;
  }
  return nullptr;
}

// Compares with a tolerance because rotated vectors come out of floating-point arithmetic and need
// not be exact.
void ExpectVec3(const engine::Vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
}

class Content : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registry is shared by the process and filled once, before the first test of this suite.
    // The names must match the "type" values in the JSON, since an unregistered type is a load
    // error.
    auto& r = engine::TypeRegistry::Global();
    r.AddComponent<Brain>("TestBrain");
    r.AddComponent<Pawn>("TestPawn");
    r.AddComponent<Beacon>("TestBeacon");
    r.AddAsset<Loot>("TestLoot");
  }
  // Needed before every test because the journal outlives them; the tests compare its whole
  // content, not just the newest lines.
  void SetUp() override { Journal().clear(); }
};

// ---- scenes ------------------------------------------------------------------------------------

TEST_F(Content, SceneBuildsObjectsHierarchyAndPlacement) {
  World w({.contentRoot = kFixtures});
  // A scene is named without folder or extension: "Battle" is counted as "Scenes/Battle", and
  // errors name the file in the form "Scenes/Bad.json".
  w.assets().LoadScene("Battle");

  std::vector<std::string> order;
  for (GameObject* o : SceneObjects(w)) order.push_back(o->name);
  // The order is depth first: Road is followed by its two slots, and UI by Canvas and Pause Panel,
  // before the next root, Enemy.
  EXPECT_EQ(order, (std::vector<std::string>{"GameBrain", "Road", "Slot 1", "Slot 2", "UI", "Canvas",
                                             "Pause Panel", "Enemy"}));

  GameObject* brain = Find(w, "GameBrain");
  GameObject* slot2 = Find(w, "Road/Slot 2");
  GameObject* panel = Find(w, "UI/Canvas/Pause Panel");
  GameObject* enemy = Find(w, "Enemy");
  // Stops the test here if a lookup failed, because the lines below dereference these pointers.
  ASSERT_TRUE(brain && slot2 && panel && enemy);
  EXPECT_FALSE(brain->isTemplate());

  EXPECT_EQ(brain->tag, "Brain");
  EXPECT_EQ(brain->layer, 5);
  EXPECT_EQ(enemy->tag, "Enemy");
  EXPECT_EQ(enemy->layer, 12);
  EXPECT_EQ(slot2->tag, "Untagged");  // left out: the default stays
  EXPECT_EQ(slot2->layer, 0);

  ExpectVec3(brain->transform.localPosition, 1, 2, 3);
  ExpectVec3(brain->transform.localScale, 2, 2, 2);
  ExpectVec3(brain->transform.forward(), 1, 0, 0);  // 90 degrees of yaw turns +z to +x
  ExpectVec3(slot2->transform.position(), 10, 0, 2);
  ExpectVec3(slot2->transform.localScale, 1, 1, 1);

  EXPECT_EQ(slot2->transform.parent(), &Find(w, "Road")->transform);
  // Sibling indices start at 0, so the second slot has index 1.
  EXPECT_EQ(slot2->transform.GetSiblingIndex(), 1);
  // Together these three checks show where the inactive state comes from: the panel's own flag is
  // off while its parent is active in the hierarchy, so nothing is inherited from above.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(panel->transform.parent()->gameObject().activeInHierarchy());

  ASSERT_EQ(enemy->components().size(), 2u);
  EXPECT_TRUE(enemy->GetComponent<Pawn>()->enabled());
  auto* beacon = enemy->GetComponent<Beacon>();
  ASSERT_NE(beacon, nullptr);
  // The disabled state comes from the file and concerns this component only; the Pawn on the same
  // object stays enabled.
  EXPECT_FALSE(beacon->enabled());
  EXPECT_EQ(beacon->tint, (engine::Color{0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(Content, SceneFillsEveryKindOfField) {
  World w({.contentRoot = kFixtures});
  w.assets().LoadScene("Battle");
  auto* brain = Find(w, "GameBrain")->GetComponent<Brain>();
  ASSERT_NE(brain, nullptr);

  // The expected count, speed, ready, label and mood all differ from the defaults in Brain, so a
  // field the loader skipped cannot pass by accident.
  EXPECT_EQ(brain->count, -42);
  EXPECT_FLOAT_EQ(brain->speed, 2.25f);
  EXPECT_TRUE(brain->ready);
  EXPECT_EQ(brain->label, "March");
  EXPECT_EQ(brain->offset, (engine::Vec3{0.5f, -1, 4}));
  EXPECT_EQ(brain->size, (engine::Vec2{3, 4}));
  ExpectVec3(brain->turn * engine::Vec3{1, 0, 0}, 0, 1, 0);  // 90 degrees of roll turns +x to +y
  EXPECT_FLOAT_EQ(brain->tint.r, 1);
  // Colour channels given as bytes are divided by 255: 128 becomes about 0.502, and 64 in the
  // alpha channel about 0.251.
  EXPECT_FLOAT_EQ(brain->tint.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(brain->tint.b, 0);
  EXPECT_FLOAT_EQ(brain->tint.a, 64 / 255.0f);
  EXPECT_EQ(brain->mood, Mood::Angry);

  // Ends the test on a wrong size, as the lines below index into the list.
  ASSERT_EQ(brain->waves.size(), 2u);
  EXPECT_EQ(brain->waves[0].count, 3);
  EXPECT_FLOAT_EQ(brain->waves[0].delay, 0.5f);
  // An object path inside a record of a list is resolved like one directly on the component.
  EXPECT_EQ(brain->waves[0].spawnAt.Get(), Find(w, "Road"));
  EXPECT_EQ(brain->waves[1].count, 5);
  EXPECT_FLOAT_EQ(brain->waves[1].delay, 0);  // left out of the record
  EXPECT_FALSE(brain->waves[1].spawnAt);
}

TEST_F(Content, ReferencesResolveToObjectsComponentsAndAssets) {
  World w({.contentRoot = kFixtures});
  w.assets().LoadScene("Battle");
  auto* brain = Find(w, "GameBrain")->GetComponent<Brain>();
  ASSERT_NE(brain, nullptr);

  // Both name objects that come later in the file than the brain.
  EXPECT_EQ(brain->target.Get(), Find(w, "Road/Slot 2"));
  // The path names an object, while the field is a Handle<Pawn>; the loader picks the component of
  // that class on the object.
  EXPECT_EQ(brain->pawn.Get(), Find(w, "Enemy")->GetComponent<Pawn>());
  // A null entry keeps its place in the list: there are three handles and the middle one is none,
  // so the positions after it do not shift.
  ASSERT_EQ(brain->others.size(), 3u);
  EXPECT_EQ(brain->others[0].Get(), Find(w, "Enemy"));
  EXPECT_FALSE(brain->others[1]);
  EXPECT_EQ(brain->others[2].Get(), Find(w, "UI/Canvas/Pause Panel"));

  // Assets refer to each other in a cycle, and to a template.
  ASSERT_TRUE(brain->loot);
  Loot* gem = brain->loot.Get();
  // The same pointer comes back, so the asset that the scene pulled in and the one asked for by
  // name share one cache entry.
  EXPECT_EQ(gem, engine::Resources::Load<Loot>("Loot/Gem"));
  EXPECT_EQ(gem->name, "Loot/Gem");
  EXPECT_EQ(gem->value, 10);
  ASSERT_TRUE(gem->next);
  EXPECT_EQ(gem->next->title, "Ruby");
  // The cycle closes on the same object: Ruby's next is this very Gem and not a second copy, so
  // following references does not load Gem again.
  EXPECT_EQ(gem->next->next.Get(), gem);
  ASSERT_TRUE(gem->prefab);
  EXPECT_TRUE(gem->prefab->isTemplate());
  // A template reached through an asset is the one LoadTemplate returns for its name. All three
  // files are therefore read once, however they were asked for.
  EXPECT_EQ(gem->prefab.Get(), w.assets().LoadTemplate("Prefabs/Egg"));
  for (const char* name : {"Loot/Gem", "Loot/Ruby", "Prefabs/Egg"})
    EXPECT_EQ(w.assets().readCount(name), 1u) << name;
}

// The exact comparison also shows what is absent: the pawn on the inactive Pause Panel writes no
// line.
TEST_F(Content, AwakeRunsInFileOrderOnceEveryObjectExists) {
  World w({.contentRoot = kFixtures});
  w.assets().LoadScene("Battle");
  // Templates loaded along the way (Prefabs/Egg has a brain and a pawn) never awake.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Brain GameBrain", "Awake Pawn Slot 2",
                                                 "Awake Pawn Enemy", "Awake Beacon Enemy"}));
  // Fetched after the load, when Awake has already stored what it saw in the two fields checked
  // next.
  auto* brain = Find(w, "GameBrain")->GetComponent<Brain>();
  EXPECT_EQ(brain->pawnHpAtAwake, 30);  // a later object, with its fields already read
  EXPECT_TRUE(brain->beaconFoundAtAwake);
}

TEST_F(Content, InactiveObjectsAwakeOnlyOnceActivated) {
  World w({.contentRoot = kFixtures});
  w.assets().LoadScene("Battle");
  // One frame is run so that Update has a chance to happen; loading alone gives only the Awake
  // lines.
  w.Step(1 / 60.0);
  // Counts whole lines that match exactly, so 0 and 1 tell "not at all" from "once" and a repeated
  // call would show as 2.
  auto mentions = [](const std::string& line) {
    return std::count(Journal().begin(), Journal().end(), line);
  };
  EXPECT_EQ(mentions("Awake Pawn Pause Panel"), 0);
  EXPECT_EQ(mentions("Update Pawn Pause Panel"), 0);
  EXPECT_EQ(mentions("Update Pawn Enemy"), 1);

  Find(w, "UI/Canvas/Pause Panel")->SetActive(true);
  // There is no Step between the activation and this check, so Awake has to run inside SetActive
  // itself.
  EXPECT_EQ(mentions("Awake Pawn Pause Panel"), 1);
  // The field was read with the scene while the object was inactive; activation does not load
  // anything.
  EXPECT_EQ(Find(w, "UI/Canvas/Pause Panel")->GetComponent<Pawn>()->hp, 4);
}

TEST_F(Content, SceneLoadsAddToTheWorldEachTime) {
  World w({.contentRoot = kFixtures});
  w.assets().LoadScene("Battle");
  w.assets().LoadScene("Battle");
  // The scene has 8 objects, and a second load adds 8 more next to them instead of replacing the
  // first set.
  EXPECT_EQ(SceneObjects(w).size(), 16u);
  // Scene files are not cached: each LoadScene reads the file again, unlike the assets they refer
  // to.
  EXPECT_EQ(w.assets().readCount("Scenes/Battle"), 2u);
  // Content it refers to is read once.
  EXPECT_EQ(w.assets().readCount("Loot/Gem"), 1u);
}

// ---- data assets -------------------------------------------------------------------------------

TEST_F(Content, LoadReadsOnceAndMissingIsNoneUntilItAppears) {
  TempRoot tmp;
  tmp.Write("Loot/Coin.json", R"({"type": "TestLoot", "title": "Coin", "value": 3})");
  World w({.contentRoot = tmp.root().string()});
  engine::AssetStore& store = w.assets();

  engine::Asset* first = store.Load("Loot/Coin");
  ASSERT_NE(first, nullptr);
  // The second call returns the same object without touching the file, so the read count below
  // stays at 1.
  EXPECT_EQ(store.Load("Loot/Coin"), first);
  EXPECT_EQ(store.readCount("Loot/Coin"), 1u);
  EXPECT_EQ(dynamic_cast<Loot*>(first)->value, 3);

  // Missing content gives null and not an exception, for assets and templates alike, and asking
  // twice makes no difference.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(store.Load("Loot/Later"), nullptr);
    EXPECT_EQ(store.LoadTemplate("Prefabs/Later"), nullptr);
  }
  // readCount counts files actually read, not requests, so the failed lookups leave it at 0.
  EXPECT_EQ(store.readCount("Loot/Later"), 0u);

  // A miss is not remembered: the file is looked for again on the next call.
  tmp.Write("Loot/Later.json", R"({"type": "TestLoot", "title": "Later"})");
  Loot* later = engine::Resources::Load<Loot>("Loot/Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->title, "Later");
  EXPECT_EQ(store.readCount("Loot/Later"), 1u);
}

// With no content root, lookups that tolerate missing content return null or an empty list.
// LoadScene throws, as it also does for a scene that is missing from an existing root.
TEST_F(Content, WorldWithoutContentRootFindsNothing) {
  World w;
  EXPECT_EQ(w.assets().Load("Loot/Gem"), nullptr);
  EXPECT_TRUE(w.assets().LoadAll("Loot").empty());
  EXPECT_THROW(w.assets().LoadScene("Battle"), ContentError);
}

TEST_F(Content, LoadAllTakesTheFolderInFileNameOrder) {
  World w({.contentRoot = kFixtures});
  // A single trailing slash is accepted and means the same folder.
  for (const char* folder : {"Order", "Order/"}) {
    std::vector<std::string> titles;
    for (Loot* l : engine::Resources::LoadAll<Loot>(folder)) titles.push_back(l->title);
    // Byte order of the whole file name: "B" < "_" < "a b.json" < "a.json" (' ' sorts before '.').
    EXPECT_EQ(titles, (std::vector<std::string>{"B", "_", "a b", "a", "b"})) << folder;
  }
  EXPECT_EQ(w.assets().readCount("Order/a"), 1u);  // the second pass came from the cache
  // LoadAll stays in the folder itself and does not go down into Order/sub.
  EXPECT_EQ(w.assets().readCount("Order/sub/c"), 0u);
  EXPECT_TRUE(w.assets().LoadAll("Nowhere").empty());
}

TEST_F(Content, UnloadMakesHandlesNoneAndTheNextLoadRereads) {
  World w({.contentRoot = kFixtures});
  // Handles are kept here instead of raw pointers because the assets are destroyed during the
  // test, and only a handle can be asked afterwards whether its target still exists.
  Handle<Loot> ruby = engine::Resources::Load<Loot>("Loot/Ruby");
  ASSERT_TRUE(ruby);
  Handle<Loot> gem = ruby->next;
  ASSERT_TRUE(gem);

  // Takes the asset out of the cache and ends it, so each handle to it reads none, wherever it is
  // stored.
  w.assets().Unload(gem.Get());
  EXPECT_FALSE(gem);
  EXPECT_FALSE(ruby->next);  // the cached ruby's reference reads none too

  Handle<Loot> again = engine::Resources::Load<Loot>("Loot/Gem");
  ASSERT_TRUE(again);
  // The old handle still stands for the old asset, so this shows that the reload made a new one.
  // The old handle does not come back to life.
  EXPECT_FALSE(again.SameTarget(gem));
  // One read when Ruby first pulled Gem in and one after the unload. Destroying the asset below
  // leads to the third.
  EXPECT_EQ(w.assets().readCount("Loot/Gem"), 2u);
  EXPECT_EQ(again->next.Get(), ruby.Get());  // the ruby was still cached

  // Destroying an asset is unloading it.
  w.DestroyImmediate(again.Get());
  EXPECT_FALSE(again);
  ASSERT_NE(w.assets().Load("Loot/Gem"), nullptr);
  EXPECT_EQ(w.assets().readCount("Loot/Gem"), 3u);
}

// ---- templates ---------------------------------------------------------------------------------

TEST_F(Content, TemplatesResolveFromTheirRootAndNeverRunCallbacks) {
  World w({.contentRoot = kFixtures});
  GameObject* egg = engine::Resources::LoadTemplate("Prefabs/Egg");
  ASSERT_NE(egg, nullptr);
  // The root object is called "Egg", without the folder, whereas an asset such as Loot/Gem carries
  // its whole content name.
  EXPECT_EQ(egg->name, "Egg");
  EXPECT_TRUE(egg->isTemplate());
  ASSERT_EQ(egg->transform.childCount(), 1u);
  GameObject& shell = egg->transform.GetChild(0).gameObject();
  EXPECT_TRUE(shell.isTemplate());
  ExpectVec3(egg->transform.localScale, 0.5f, 0.5f, 0.5f);

  auto* brain = egg->GetComponent<Brain>();
  ASSERT_NE(brain, nullptr);
  // Paths in a template start at the template's own root. They lead to the objects of the template
  // itself, here its child, and below also the root.
  EXPECT_EQ(brain->target.Get(), &shell);
  EXPECT_EQ(brain->pawn.Get(), shell.GetComponent<Pawn>());
  EXPECT_EQ(brain->pawn->hp, 2);
  ASSERT_EQ(brain->others.size(), 1u);
  EXPECT_EQ(brain->others[0].Get(), egg);
  EXPECT_EQ(brain->loot->title, "Ruby");

  // Several frames are run because callbacks might come later than the load. The journal must
  // still be empty, and neither a search by type nor a walk over the objects may find the
  // template.
  for (int i = 0; i < 3; ++i) w.Step(1 / 60.0);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(engine::FindFirstObjectOfType<Pawn>(), nullptr);
  EXPECT_TRUE(SceneObjects(w).empty());

  EXPECT_EQ(w.assets().LoadTemplate("Prefabs/Egg"), egg);
  EXPECT_EQ(w.assets().readCount("Prefabs/Egg"), 1u);

  // A destroyed template is read again when next asked for.
  w.DestroyImmediate(egg);
  // The cache must not hand out the destroyed template, so the file is read a second time. The
  // pointer egg is not used after this point.
  GameObject* fresh = w.assets().LoadTemplate("Prefabs/Egg");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->alive());
  EXPECT_EQ(w.assets().readCount("Prefabs/Egg"), 2u);
}

// ---- errors ------------------------------------------------------------------------------------

// A scene whose first object would awake if anything of a failed load were left behind.
std::string SceneWith(const std::string& secondObject) {
  // The argument is raw JSON for one object. It lands at /objects/1, behind a valid object whose
  // pawn would write "Awake Pawn First" if the load kept it.
  return R"({"type": "Scene", "objects": [{"name": "First", "components": [{"type": "TestPawn"}]}, )" +
         secondObject + "]}";
}
// Puts a single component into the second object, so an error in it is reported at
// /objects/1/components/0, the path that the table's comp prefix spells out.
std::string SceneWithComponent(const std::string& component) {
  return SceneWith(R"({"name": "Second", "components": [)" + component + "]}");
}

// The entry point is part of a case because the same valid file can be right for one call and an
// error for another, such as a template passed to Load.
enum class LoadCall { Scene, Asset, Template };

// One row of the error table: the files to write, the call to make and what the message must
// contain.
struct ErrorCase {
  const char* what;
  // Paths relative to the content root, mapped to the text of each file. It is empty for the
  // missing scene.
  std::map<std::string, std::string> files;
  LoadCall call;
  // Passed on as it stands: a bare name for a scene ("Bad"), the whole content name for the other
  // two calls ("Loot/Odd").
  const char* name;
  std::vector<std::string> expected;  // pieces of the message
};

TEST_F(Content, BadContentIsAnErrorNamingFileAndField) {
  // Messages have the form file, JSON pointer, reason. The pointer counts from 0, so this prefix
  // means the first component of the second object.
  const std::string comp = "Scenes/Bad.json: /objects/1/components/0";
  const std::vector<ErrorCase> cases = {
      {"unknown component",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "Nope"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/type: unknown component type \"Nope\""}},
      {"component without type",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"hp": 1})")}},
       LoadCall::Scene,
       "Bad",
       {comp + ": a component needs a \"type\""}},
      {"unknown field",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "foo": 1})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/foo: unknown field \"foo\" of TestBrain"}},
      {"unknown field of a record in a list",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "waves": [{}, {"bogus": 1}]})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/waves/1/bogus: unknown field \"bogus\" of TestBrain.waves[1]"}},
      {"string for an int",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "count": "seven"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/count: expected an integer"}},
      {"fraction for an int",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "count": 1.5})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/count: expected an integer"}},
      {"int above the range",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "count": 2147483648})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/count: integer 2147483648 is out of the 32-bit range"}},
      {"int below the range",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "count": -2147483649})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/count: integer -2147483649 is out of the 32-bit range"}},
      {"number for a text that may be null",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "nick": 5})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/nick: expected a string or null"}},
      {"number for a bool",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "ready": 1})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/ready: expected true or false"}},
      {"short vector",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "offset": [1, 2]})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/offset: expected [x, y, z]"}},
      {"colour out of range",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "tint": [2, 0, 0]})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/tint: expected a colour"}},
      {"colour with bad hex",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "tint": "#GG0000"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/tint: expected a colour"}},
      {"bad enum name",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "mood": "Furious"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/mood: unknown member \"Furious\"", "Calm, Angry, Sleepy"}},
      {"enum value of no member",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "mood": 5})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/mood: 5 is not the value of any member"}},
      {"list that is not an array",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "waves": {}})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/waves: expected an array"}},
      {"dangling reference",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "target": "Nowhere/Else"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/target: reference \"Nowhere/Else\" names no object of this file"}},
      {"reference to a missing child",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "others": ["First/Missing"]})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/others/0: reference \"First/Missing\" names no object"}},
      {"reference to an object without the component",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "pawn": "Second"})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/pawn: reference \"Second\" does not fit the field (component of the field's class)"}},
      {"reference to missing content",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "loot": {"asset": "Loot/None"}})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/loot: reference {\"asset\": \"Loot/None\"} names no content file"}},
      {"reference to a template where an asset belongs",
       {{"Scenes/Bad.json",
         SceneWithComponent(R"({"type": "TestBrain", "loot": {"asset": "Prefabs/Thing"}})")},
        {"Prefabs/Thing.json", R"({"type": "Template", "object": {"name": "Thing"}})"}},
       LoadCall::Scene,
       "Bad",
       {comp + "/loot: reference {\"asset\": \"Prefabs/Thing\"} does not fit the field (asset of the field's "
               "class)"}},
      {"reference to bad content",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "loot": {"asset": "Loot/Broken"}})")},
        {"Loot/Broken.json", R"({"type": "TestLoot", "value": "x"})"}},
       LoadCall::Scene,
       "Bad",
       {comp + "/loot: while loading \"Loot/Broken\": Loot/Broken.json: /value: expected an integer"}},
      {"reference out of the root",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "loot": {"asset": "../x"}})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/loot: while loading \"../x\": bad content name"}},
      {"reference of the wrong shape",
       {{"Scenes/Bad.json", SceneWithComponent(R"({"type": "TestBrain", "target": 4})")}},
       LoadCall::Scene,
       "Bad",
       {comp + "/target: expected null, an object path or {\"asset\": name}"}},
      {"layer out of range",
       {{"Scenes/Bad.json", SceneWith(R"({"name": "Second", "layer": 40})")}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /objects/1/layer: layer 40 is not between 0 and 31"}},
      {"unknown object key",
       {{"Scenes/Bad.json", SceneWith(R"({"name": "Second", "colour": 1})")}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /objects/1/colour: unknown field \"colour\" of object \"Second\""}},
      {"object without a name",
       {{"Scenes/Bad.json", SceneWith(R"({"tag": "Second"})")}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /objects/1: an object needs a \"name\""}},
      {"bad child",
       {{"Scenes/Bad.json", SceneWith(R"({"name": "Second", "children": [{"name": "C", "active": "no"}]})")}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /objects/1/children/0/active: expected true or false"}},
      {"malformed JSON",
       {{"Scenes/Bad.json", "{\n  \"type\": \"Scene\",\n  \"objects\": [\n}\n"}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: malformed JSON", "line 4", "byte"}},
      {"scene without type",
       {{"Scenes/Bad.json", R"({"objects": []})"}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: missing \"type\""}},
      {"scene with an unknown key",
       {{"Scenes/Bad.json", R"({"type": "Scene", "lights": []})"}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /lights: unknown key \"lights\" of a scene file"}},
      {"asset file as a scene",
       {{"Scenes/Bad.json", R"({"type": "TestLoot"})"}},
       LoadCall::Scene,
       "Bad",
       {"Scenes/Bad.json: /type: expected \"Scene\""}},
      {"missing scene", {}, LoadCall::Scene, "Bad", {"Scenes/Bad.json: no such scene"}},
      {"unknown asset type",
       {{"Loot/Odd.json", R"({"type": "Nope"})"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: /type: unknown asset type \"Nope\""}},
      {"asset without type",
       {{"Loot/Odd.json", R"({"title": "x"})"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: missing \"type\""}},
      {"unknown asset field",
       {{"Loot/Odd.json", R"({"type": "TestLoot", "bogus": 1})"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: /bogus: unknown field \"bogus\" of TestLoot"}},
      {"asset naming an object",
       {{"Loot/Odd.json", R"({"type": "TestLoot", "prefab": "Egg"})"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: /prefab: reference \"Egg\" names no object of this file"}},
      {"a number too large for a double",
       {{"Loot/Odd.json", R"({"type": "TestLoot", "value": 6e350})"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: malformed JSON: number overflow parsing '6e350'"}},
      {"a file that is nothing but a huge number",
       {{"Loot/Odd.json", "6e350e0"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: malformed JSON"}},
      {"asset file that is not an object",
       {{"Loot/Odd.json", "[1, 2]"}},
       LoadCall::Asset,
       "Loot/Odd",
       {"Loot/Odd.json: expected a JSON object"}},
      {"template loaded as an asset",
       {{"Prefabs/Thing.json", R"({"type": "Template", "object": {"name": "Thing"}})"}},
       LoadCall::Asset,
       "Prefabs/Thing",
       {"Prefabs/Thing.json: this is a template"}},
      {"asset loaded as a template",
       {{"Loot/Odd.json", R"({"type": "TestLoot"})"}},
       LoadCall::Template,
       "Loot/Odd",
       {"Loot/Odd.json: this is a data asset"}},
      {"template without an object",
       {{"Prefabs/Thing.json", R"({"type": "Template"})"}},
       LoadCall::Template,
       "Prefabs/Thing",
       {"Prefabs/Thing.json: a template needs an \"object\""}},
      {"template with a bad component",
       {{"Prefabs/Thing.json",
         R"({"type": "Template", "object": {"name": "Thing", "children": [{"name": "Part", "components": [{"type": "TestPawn", "hp": true}]}]}})"}},
       LoadCall::Template,
       "Prefabs/Thing",
       {"Prefabs/Thing.json: /object/children/0/components/0/hp: expected an integer"}},
      {"scene loaded as content",
       {{"Scenes/Bad.json", R"({"type": "Scene", "objects": []})"}},
       LoadCall::Asset,
       "Scenes/Bad",
       {"Scenes/Bad.json: /type: a scene is loaded with LoadScene"}},
  };

  // Each case gets its own folder, World and cleared journal, so nothing loaded or cached by one
  // row can affect the next. SetUp alone would not do, as it runs once for the whole table.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Journal().clear();
    TempRoot tmp;
    for (const auto& [file, text] : c.files) tmp.Write(file, text);
    World w({.contentRoot = tmp.root().string()});
    // The returned pointers are dropped because each call is expected to throw.
    auto call = [&] {
      switch (c.call) {
        case LoadCall::Scene:
          w.assets().LoadScene(c.name);
          break;
        case LoadCall::Asset:
          w.assets().Load(c.name);
          break;
        case LoadCall::Template:
          w.assets().LoadTemplate(c.name);
          break;
      }
    };
    // The second attempt has to fail with the same message. A half-built asset left in the cache
    // would make it return normally and reach ADD_FAILURE.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is not cached as a success
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const ContentError& e) {
        // Each piece has to occur somewhere in the message; their order is not checked.
        for (const std::string& piece : c.expected)
          EXPECT_NE(std::string(e.what()).find(piece), std::string::npos)
              << "message: " << e.what() << "\nlacks: " << piece;
      }
    }
    // Nothing of a failed file stays behind, and none of its callbacks ran, now or later.
    w.Step(1 / 60.0);
    // The first object of a SceneWith file is valid, so it would be found here if objects built
    // before the error were left in the world.
    EXPECT_TRUE(SceneObjects(w).empty());
    EXPECT_TRUE(Journal().empty());
  }
}

TEST_F(Content, NamesNeverReachOutsideTheRoot) {
  TempRoot tmp;
  const std::string loot = R"({"type": "TestLoot", "title": "outside"})";
  // A real file is placed where "../x" leads from the root, so a name that got through would load
  // something instead of merely finding nothing.
  TempRoot::WriteAt(tmp.base() / "x.json", loot);
  TempRoot::WriteAt(tmp.base() / "Scenes" / "x.json", R"({"type": "Scene", "objects": [{"name": "Out"}]})");
  tmp.Write("Loot/In.json", loot);
  World w({.contentRoot = tmp.root().string()});

  // The length 8 is needed for the name with the zero byte: "Loot/In" has 7 characters and the
  // zero is the eighth. Without the length the string would end at the zero and be the good name
  // "Loot/In". Several other entries are odd spellings of that same existing file.
  const std::vector<std::string> names = {
      "../x",     "/etc/passwd", "Loot/../../x", "Loot//In",
      "Loot\\In", "./x",         "Loot/./In",    std::string("Loot/In\0", 8),
      "",         "Loot/In/",    "Loot/In/.."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A bad name throws, while a well-formed name without a file gives null, so the two cases stay
    // distinct for callers.
    EXPECT_THROW(w.assets().Load(name), ContentError);
    EXPECT_THROW(w.assets().LoadTemplate(name), ContentError);
    // Asking for the count of a bad name is allowed and does not throw.
    EXPECT_EQ(w.assets().readCount(name), 0u);
  }
  for (const char* scene : {"../x", "../../x", "/x"})
    EXPECT_THROW(w.assets().LoadScene(scene), ContentError) << scene;
  // Folder names follow similar rules, but with one trailing slash permitted: "Loot/" works below,
  // "Loot//" does not.
  for (const char* folder : {"..", "../", "/etc", "Loot//", "Loot\\", "Loot/.."})
    EXPECT_THROW(w.assets().LoadAll(folder), ContentError) << folder;
  EXPECT_TRUE(SceneObjects(w).empty());

  // A link inside the root that leads out of it is refused as well.
  fs::create_symlink(tmp.base() / "x.json", tmp.root() / "Link.json");
  // "Link" is a well-formed name, so a check of the text alone would accept it. The refusal has to
  // come from where the file really lies, and its message differs from that for a bad name.
  try {
    w.assets().Load("Link");
    ADD_FAILURE() << "the link was followed";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Link.json: the file lies outside the content root"),
              std::string::npos)
        << e.what();
  }

  // The good names still work, and an empty folder name is the root itself.
  EXPECT_NE(w.assets().Load("Loot/In"), nullptr);
  // Exactly one asset, In.json, is in the folder; none of the refused spellings created another
  // entry.
  EXPECT_EQ(w.assets().LoadAll("Loot/").size(), 1u);
}

// ---- overrides ---------------------------------------------------------------------------------

TEST_F(Content, OverridesChangeFilesAsTheyAreRead) {
  TempRoot tmp;
  tmp.Write("Tables/Data.json", R"({"type": "TestLoot", "title": "plain"})");
  tmp.Write(
      "Scenes/Over.json",
      R"({"type": "Scene", "objects": [{"name": "B", "components": [{"type": "TestBrain", "waves": [{"count": 1}, {"count": 2}]}]}]})");
  World w({.contentRoot = tmp.root().string()});
  engine::AssetStore& store = w.assets();
  // The file is named with its extension, the place by a JSON pointer, and the value is JSON text.
  // A string therefore needs its own quotes, which the raw literal keeps.
  store.SetOverride("Tables/Data.json", "/title", R"("over")");
  store.SetOverride("Tables/Data.json", "/value", "20");  // a new leaf under an existing parent
  // Overrides apply in the order they were set. The counts start as 1, 2; this one makes them 1,
  // 9.
  store.SetOverride("Scenes/Over.json", "/objects/0/components/0/waves/1/count", "9");
  // In a JSON pointer "-" means the position after the last element, so this appends and the
  // counts become 1, 9, 4.
  store.SetOverride("Scenes/Over.json", "/objects/0/components/0/waves/-", R"({"count": 4})");
  // Index 3 equals the length the list has by now, so it appends as well and gives 1, 9, 4, 5.
  // Applied before the line above, it would point past the end of a list of two.
  store.SetOverride("Scenes/Over.json", "/objects/0/components/0/waves/3", R"({"count": 5})");

  Handle<Loot> data = engine::Resources::Load<Loot>("Tables/Data");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->title, "over");
  EXPECT_EQ(data->value, 20);

  store.LoadScene("Over");
  auto* brain = Find(w, "B")->GetComponent<Brain>();
  std::vector<std::int32_t> counts;
  for (const Wave& wave : brain->waves) counts.push_back(wave.count);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 9, 4, 5}));

  // Remembered for the rest of the run: a reread applies them again.
  store.Unload(data.Get());
  Loot* reread = engine::Resources::Load<Loot>("Tables/Data");
  ASSERT_NE(reread, nullptr);
  // The file has no "value", and the default is 0, so 20 can only come from the override being
  // applied again.
  EXPECT_EQ(reread->value, 20);
  EXPECT_EQ(store.readCount("Tables/Data"), 2u);

  // Too late once the file has been read.
  try {
    // A late override is refused with an error instead of being ignored, because the loaded asset
    // would not show it.
    store.SetOverride("Tables/Data.json", "/value", "1");
    ADD_FAILURE() << "a late override was taken";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Tables/Data.json: /value: the file is already loaded"),
              std::string::npos)
        << e.what();
  }
}

// Bad overrides fail at two moments. Faults in the arguments themselves are found by SetOverride,
// while those that depend on the file's content appear only when it is loaded.
TEST_F(Content, BadOverridesAreRejected) {
  struct Case {
    // Given with the extension, unlike the content names passed to Load.
    const char* file;
    const char* pointer;
    const char* value;
    const char* expected;
  };
  // Refused when set.
  const std::vector<Case> refused = {
      {"Tables/Data.json", "value", "1", "Tables/Data.json: value: bad JSON pointer"},
      {"Tables/Data.json", "/value~2", "1", "Tables/Data.json: /value~2: bad JSON pointer"},
      {"Tables/Data.json", "/value", "{", "Tables/Data.json: /value: bad JSON value"},
      {"Tables/Data.json", "/value", "twenty", "Tables/Data.json: /value: bad JSON value"},
      {"../Data.json", "/value", "1", "bad content name \"../Data\""},
      {"Tables/Data", "/value", "1", "Tables/Data: /value: an override names a .json file"},
  };
  // The root is empty here, so the refusal depends on the arguments alone. A pointer must start
  // with a slash, and "~" may be followed only by 0 or 1, which rules out "/value~2".
  for (const Case& c : refused) {
    SCOPED_TRACE(c.expected);
    TempRoot tmp;
    World w({.contentRoot = tmp.root().string()});
    try {
      w.assets().SetOverride(c.file, c.pointer, c.value);
      ADD_FAILURE() << "taken";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // Taken, but the file has nowhere to put them.
  const std::vector<Case> failAtLoad = {
      {"Tables/Data.json", "/nope/x", "1",
       "Tables/Data.json: /nope/x: override: the file has no value at /nope"},
      {"Tables/Data.json", "/list/5", "1", "Tables/Data.json: /list/5: override: \"5\" is not an index"},
      {"Tables/Data.json", "/title/x", "1",
       "Tables/Data.json: /title/x: override: the value at /title is string"},
      {"Tables/Data.json", "/value", R"("x")", "Tables/Data.json: /value: expected an integer"},
  };
  for (const Case& c : failAtLoad) {
    SCOPED_TRACE(c.expected);
    TempRoot tmp;
    // The list has the single index 0, so 1 would be the next free place and 5 is refused. "title"
    // is a string and can hold no child, and "nope" does not exist, so neither can be the parent
    // of "x".
    tmp.Write("Tables/Data.json", R"({"type": "TestLoot", "title": "t", "list": [0]})");
    World w({.contentRoot = tmp.root().string()});
    // Stands outside the try block because it has to succeed; an exception here would fail the
    // test.
    w.assets().SetOverride(c.file, c.pointer, c.value);
    try {
      // Overridden values pass the same type checks as the file's own text, so the string "x" for
      // "value" gives the usual integer error.
      w.assets().Load("Tables/Data");
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
