/*
 * Exercises LevelBrain from start-up through loading, starting and reloading levels, against a
 * small fixture campaign. A test first seeds the preferences and overrides content values, then
 * calls Build, because building the scene already loads the saved level. After that it drives
 * LevelBrain directly and checks the stored index and number, the level's object in the world, the
 * progression events and the navigation data. Where the order of notifications matters, a
 * LevelJournal subscribed to the brain records them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/world/NavMeshData.h"
#include "framework/FrameworkScene.h"
#include "framework/core/level/LevelBrain.h"

namespace fwtest {
namespace {

using Vandrel::Core::Level::LevelBrain;
using Vandrel::Core::Level::LevelData;

// Records the level notifications in the order they are raised, with whether a level copy exists at
// that moment.
class LevelJournal {
 public:
  // The brain is remembered as well as subscribed to, because each note looks at its
  // currentLevelObject at the moment of the notification.
  void Watch(LevelBrain& levels) {
    levels_ = &levels;
    levels.OnLevelBeforeDestroy.Subscribe(this, &LevelJournal::BeforeDestroy);
    levels.OnLevelDestroyed.Subscribe(this, &LevelJournal::Destroyed);
    levels.OnLevelBeforeInitialize.Subscribe(this, &LevelJournal::BeforeInitialize);
    levels.OnLevelInitialized.Subscribe(this, &LevelJournal::Initialized);
    levels.OnLevelStarted.Subscribe(this, &LevelJournal::Started);
  }
  Lines lines;

 private:
  void Note(const char* what) {
    // The suffix appears only while the handle refers to a live object, which is how a test sees
    // that "Destroyed" is raised after the old copy has gone.
    lines.push_back(std::string(what) + (levels_->currentLevelObject ? " +world" : ""));
  }
  void BeforeDestroy() { Note("BeforeDestroy"); }
  void Destroyed() { Note("Destroyed"); }
  void BeforeInitialize() { Note("BeforeInitialize"); }
  void Initialized() { Note("Initialized"); }
  void Started() { Note("Started"); }
  LevelBrain* levels_ = nullptr;
};

// The three levels of the fixture: Alpha (Id), Treasure Cove (Bonus), Beach (Name).
class LevelBrainTest : public SceneTest {
 protected:
  void SetUp() override {
    // The content root has to be chosen before the base SetUp runs, so that the world is set up
    // with the fixture's levels.
    contentRoot = MM_TEST_FIXTURES "/levels";
    SceneTest::SetUp();
  }
  // Call this after the preferences and overrides are in place: the saved level is loaded during
  // the build, and later changes would miss that load.
  void Build() {
    BuildScene();
    levels = LevelBrain::Instance();
    ASSERT_NE(levels, nullptr);
  }
  // Replaces the value at a JSON pointer within one content file for this world only; the last
  // argument is JSON text, so a string value needs its own quotes.
  void Override(const char* file, const char* pointer, const char* json) {
    world->assets().SetOverride(file, pointer, json);
  }
  std::string Current() const { return levels->currentLevel ? levels->currentLevel->levelName : "none"; }
  // Counts root objects with " World" in their name, such as "Level B World". A result of 1 after
  // a load shows that no earlier copy was left behind.
  int WorldCopies() const {
    int n = 0;
    world->ForEachObject([&](engine::GameObject& o) {
      if (!o.transform.parent() && o.name.find(" World") != std::string::npos) ++n;
    });
    return n;
  }
  Lines Progressions() const {
    Lines out;
    // Searching backwards from position 0 can match only at the start, so this drops the lines
    // that begin with "sdk" and keeps ones such as "Start Level_7".
    for (const auto& l : events.lines)
      if (l.rfind("sdk", 0) != 0) out.push_back(l);
    return out;
  }

  LevelBrain* levels = nullptr;
};

TEST_F(LevelBrainTest, StartUpLoadsTheSavedLevelWithoutStartingIt) {
  prefs.SetInt("levelindex", 1);
  Build();
  EXPECT_EQ(Current(), "Treasure Cove");
  EXPECT_FALSE(levels->isLevelStarted);
  ASSERT_TRUE(levels->currentLevelObject);
  EXPECT_EQ(levels->currentLevelObject->name, "Level B World");
  EXPECT_FALSE(levels->currentLevelObject->isTemplate());
  EXPECT_EQ(WorldCopies(), 1);
  EXPECT_TRUE(Progressions().empty()) << "nothing is started at start-up";
}

// The scene is put together by hand here so that the journal can subscribe before the GameBrain,
// whose Awake triggers the first load, is added. With no earlier level there is nothing to
// destroy, hence no destroy notifications.
TEST_F(LevelBrainTest, StartUpRaisesOnlyTheInitializeNotifications) {
  world->BeginBatch();
  Add<Vandrel::Core::Sounds::SoundBrain>("SoundBrain");
  Add<Vandrel::Core::Pool::PoolBrain>("PoolBrain");
  levels = Add<LevelBrain>("LevelBrain");
  Add<PrefsBrain>("PrefsBrain");
  LevelJournal j;
  j.Watch(*levels);
  Add<GameBrain>("GameBrain");
  world->EndBatch();
  EXPECT_EQ(j.lines, (Lines{"BeforeInitialize", "Initialized +world"}));
}

TEST_F(LevelBrainTest, EveryLoadDestroysTheOldWorldBeforeMakingTheNew) {
  Build();
  LevelJournal j;
  j.Watch(*levels);
  // The handle does not keep the object alive: it tests false once the object is destroyed, which
  // the check after the load relies on.
  engine::Handle<engine::GameObject> old = levels->currentLevelObject;
  levels->LoadNextLevel();
  EXPECT_EQ(j.lines, (Lines{"BeforeDestroy +world", "Destroyed", "BeforeInitialize", "Initialized +world"}));
  EXPECT_FALSE(old) << "the old copy is destroyed at once, not at the end of the frame";
  EXPECT_EQ(WorldCopies(), 1);
}

struct NextCase {
  const char* label;
  friend void PrintTo(const NextCase& c, std::ostream* os) { *os << c.label; }
  int index, number;
  const char* lastLevelType;  // the third level's type, JSON text
  int expectIndex, expectNumber;
  const char* expectLevel;
};

class NextLevel : public LevelBrainTest, public ::testing::WithParamInterface<NextCase> {};

// The type of the level being left decides whether the number grows, not the type of the one
// loaded. Leaving Alpha (Id) for Treasure Cove turns 1 into 2, while leaving Beach (Name) for
// Alpha keeps 5. The index wraps at the end of the list: 2 + 1 = 3 equals the size, so it becomes
// 0.
TEST_P(NextLevel, AdvancesTheIndexWrapsAndCountsOnlyIdLevels) {
  const NextCase& c = GetParam();
  // The override is always applied, but it changes the outcome only in the cases that start from
  // the third level.
  Override("Levels/Level C.json", "/levelNameType", c.lastLevelType);
  prefs.SetInt("levelindex", c.index);
  prefs.SetInt("levelnum", c.number);
  Build();
  levels->LoadNextLevel();
  EXPECT_EQ(prefs.GetInt("levelindex"), c.expectIndex);
  EXPECT_EQ(prefs.GetInt("levelnum"), c.expectNumber);
  EXPECT_EQ(Current(), c.expectLevel);
  EXPECT_FALSE(levels->isLevelStarted);
  EXPECT_TRUE(Progressions().empty()) << "the next level is loaded, not started";
}

INSTANTIATE_TEST_SUITE_P(Cases, NextLevel,
                         ::testing::Values(NextCase{"FromId", 0, 1, "\"Name\"", 1, 2, "Treasure Cove"},
                                           NextCase{"FromBonus", 1, 2, "\"Name\"", 2, 2, "Beach"},
                                           NextCase{"FromNameWraps", 2, 5, "\"Name\"", 0, 5, "Alpha"},
                                           NextCase{"FromIdWrapsAndStillCounts", 2, 5, "\"Id\"", 0, 6,
                                                    "Alpha"}),
                         [](const auto& tested) { return std::string(tested.param.label); });

// With one entry the next index, 0 + 1, wraps straight back to 0. The level is still loaded again,
// so the old copy goes, and leaving an Id level raises the number from 3 to 4.
TEST_F(LevelBrainTest, WithASingleLevelNextReloadsItAndStillCounts) {
  Override("Level Settings.json", "/Levels", R"([{"asset": "Levels/Level A"}])");
  prefs.SetInt("levelnum", 3);
  Build();
  engine::Handle<engine::GameObject> old = levels->currentLevelObject;
  levels->LoadNextLevel();
  EXPECT_EQ(prefs.GetInt("levelindex"), 0);
  EXPECT_EQ(prefs.GetInt("levelnum"), 4);
  EXPECT_EQ(Current(), "Alpha");
  EXPECT_FALSE(old);
  EXPECT_TRUE(levels->currentLevelObject);
}

TEST_F(LevelBrainTest, StartingSendsOneStartPerSelection) {
  prefs.SetInt("levelnum", 7);
  Build();
  // The first frame selects the main menu; taking it now keeps that selection from happening after
  // StartLevel has switched to gameplay.
  world->Step(0.02);
  LevelJournal j;
  j.Watch(*levels);
  levels->StartLevel();
  EXPECT_EQ(machine()._currentState, St::GamePlayState::Instance.get());
  EXPECT_TRUE(levels->isLevelStarted);
  levels->StartLevel();
  EXPECT_EQ(Progressions(), (Lines{"Start Level_7"})) << "a second start changes nothing";

  engine::Handle<engine::GameObject> copy = levels->currentLevelObject;
  // The first argument asks for a reload and the second for a start. With both false the level
  // object stays and only the started mark is cleared, which allows another start.
  levels->LoadSameLevel(false, false);
  EXPECT_FALSE(levels->isLevelStarted);
  EXPECT_EQ(levels->currentLevelObject, copy);
  levels->LoadSameLevel(false, true);
  EXPECT_TRUE(levels->isLevelStarted);
  EXPECT_EQ(levels->currentLevelObject, copy) << "no reload without loadSameLevel";
  EXPECT_EQ(Progressions(), (Lines{"Start Level_7", "Start Level_7"}));

  levels->LoadSameLevel(true, false);
  EXPECT_FALSE(copy) << "a reload makes a new copy";
  EXPECT_FALSE(levels->isLevelStarted);
  EXPECT_EQ(Progressions().size(), 2u);
  // The two "Started" lines come from the first StartLevel and from LoadSameLevel(false, true);
  // the repeated StartLevel in between raised nothing.
  EXPECT_EQ(j.lines, (Lines{"Started +world", "Started +world", "BeforeDestroy +world", "Destroyed",
                            "BeforeInitialize", "Initialized +world"}));
}

// Alpha is told to use navigation data but names none, so the load throws part way through. What
// was done before the check remains, and what would have followed does not happen.
TEST_F(LevelBrainTest, MissingNavigationDataAbandonsTheLoad) {
  Override("Levels/Level A.json", "/useNavmesh", "true");
  Build();
  Lines errors = log.Messages(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Thrown out of the brain's Awake, and logged saying so.
  EXPECT_EQ(errors[0],
            "Awake of Vandrel::Core::GameBrain on \"GameBrain\": [LevelBrain] Level Navmesh Data is Null. "
            "Level : Alpha");
  EXPECT_TRUE(levels->currentLevelObject) << "the copy made before the check stays";
  EXPECT_TRUE(world->navMesh().history().empty()) << "the navigation data is left as it was";
  // The unfiltered list is checked, so not even an "sdk" line may have been sent.
  EXPECT_TRUE(events.lines.empty()) << "the rest of the start-up is abandoned";
  // The game goes on: frames run and the main menu is selected.
  world->Step(0.02);
  EXPECT_EQ(machine()._currentState, St::MainMenuState::Instance.get());
}

TEST_F(LevelBrainTest, NavigationDataIsReplacedOnlyByALevelThatBringsIts) {
  Override("Levels/Level A.json", "/useNavmesh", "true");
  Override("Levels/Level A.json", "/levelNavmesh", R"({"asset": "Levels/Alpha Navigation"})");
  Build();
  EXPECT_EQ(world->navMesh().history(), (Lines{"remove all", "add Levels/Alpha Navigation"}));
  levels->LoadNextLevel();
  // Treasure Cove brings no navigation data, so the history keeps its two entries from Alpha and
  // Alpha's data stays installed.
  EXPECT_EQ(world->navMesh().history().size(), 2u);
  ASSERT_EQ(world->navMesh().installed().size(), 1u);
  EXPECT_TRUE(world->navMesh().installed()[0]);
}

TEST_F(LevelBrainTest, AStoredIndexOutsideTheListStartsFromTheFirstLevel) {
  // The valid indices are 0 to 2, so 3 is the first one past the end; 99 is far outside and -1
  // lies below the range.
  for (int stored : {3, 99, -1}) {
    SCOPED_TRACE(stored);
    // GoogleTest calls SetUp and TearDown once per test, so each pass closes the current world and
    // opens a new one itself. The last world is left for the framework's own TearDown.
    TearDown();
    SetUp();
    prefs.SetInt("levelindex", stored);
    Build();
    EXPECT_EQ(Current(), "Alpha");
    EXPECT_EQ(prefs.GetInt("levelindex"), 0) << "the store names the level loaded";
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
  }
}

// The index is advanced and stored before the entry is looked at. From 0 it becomes 1, the null
// entry there stops the load, and Alpha's copy is left untouched.
TEST_F(LevelBrainTest, AnEmptyEntryMetByNextLoadsNothing) {
  Override("Level Settings.json", "/Levels", R"([{"asset": "Levels/Level A"}, null])");
  Build();
  engine::Handle<engine::GameObject> copy = levels->currentLevelObject;
  levels->LoadNextLevel();
  EXPECT_EQ(prefs.GetInt("levelindex"), 1) << "the advanced index stays stored";
  EXPECT_EQ(Current(), "Alpha");
  EXPECT_EQ(levels->currentLevelObject, copy);
}

}  // namespace
}  // namespace fwtest
