#include "app/session/Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/core/states/StateBrain.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;

struct RunResult {
  int status;
  std::string trace;
  std::string diagnostics;
  std::vector<Json> lines;
};

RunResult RunGame(const std::string& script, headless::RunOptions options = {},
                  const std::filesystem::path& scriptFile = {}) {
  // Each run is a fresh game: forget the shared states of the previous one.
  Vandrel::Core::States::ResetSharedStates();
  if (options.assetsDir.empty()) options.assetsDir = MM_ASSETS_DIR;
  if (options.dataDir.empty()) options.memory = true;
  std::ostringstream trace, diagnostics;
  RunResult r;
  {
    headless::Runner runner(options, trace);
    r.status = runner.RunScript(script, diagnostics, scriptFile);
  }
  r.trace = trace.str();
  r.diagnostics = diagnostics.str();
  std::istringstream in(r.trace);
  for (std::string line; std::getline(in, line);) r.lines.push_back(Json::parse(line));
  return r;
}

std::vector<Json> OfKind(const RunResult& r, const std::string& kind) {
  std::vector<Json> out;
  for (const auto& l : r.lines)
    if (l["kind"] == kind) out.push_back(l);
  return out;
}

using support::TempDir;

}  // namespace

TEST(Runner, FirstFrameShowsTheMainMenu) {
  auto r = RunGame("boot SampleScene\nframes 1\ndump\n");
  ASSERT_EQ(r.status, headless::kOk) << r.trace << r.diagnostics;
  auto snaps = OfKind(r, "snapshot");
  ASSERT_EQ(snaps.size(), 1u);
  const Json& s = snaps[0];
  EXPECT_EQ(s["scene"], "SampleScene");
  EXPECT_EQ(s["state"], "MainMenu");
  EXPECT_EQ(s["timeScale"], 1.0);
  EXPECT_EQ(s["frame"], 1);
  EXPECT_EQ(s["level"]["index"], 0);
  EXPECT_EQ(s["level"]["number"], 1);
  EXPECT_TRUE(s["prefs"].empty()) << "a first run stores nothing";
}

TEST(Runner, StartUpReportsBothSdks) {
  auto r = RunGame("boot SampleScene\n");
  ASSERT_EQ(r.status, headless::kOk) << r.trace;
  auto events = OfKind(r, "analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["sdk"], "social");
  EXPECT_EQ(events[1]["sdk"], "analytics");
}

TEST(Runner, SameScriptGivesTheSameTraceByteForByte) {
  const std::string script = "pref levelnum 4\nboot SampleScene\nframes 3\ndump\nseconds 1.25\ndump\n";
  auto a = RunGame(script);
  auto b = RunGame(script);
  ASSERT_EQ(a.status, headless::kOk) << a.trace;
  EXPECT_FALSE(a.trace.empty());
  EXPECT_EQ(a.trace, b.trace);
}

TEST(Runner, SecondsRunsWholeFramesCoveringTheTime) {
  struct Case {
    double dt;
    const char* seconds;
    int frames;
  } cases[] = {{1.0 / 60, "0.5", 30}, {1.0 / 60, "0.51", 31}, {0.02, "1", 50}, {0.25, "0.1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    headless::RunOptions o;
    o.dt = c.dt;
    auto r = RunGame(std::string("boot SampleScene\nseconds ") + c.seconds + "\ndump\n", o);
    ASSERT_EQ(r.status, headless::kOk) << r.trace;
    EXPECT_EQ(OfKind(r, "snapshot").at(0)["frame"], c.frames);
  }
}

TEST(Runner, PrefsWrittenBeforeBootAreSeenByTheGame) {
  auto r = RunGame(
      "pref levelindex 0\npref levelnum 0\nboot SampleScene\nexpect level.number == 0\n"
      "pref levelnum delete\nexpect level.number == 1\nexpect prefs.levelindex == 0\n");
  EXPECT_EQ(r.status, headless::kOk) << r.trace;
}

TEST(Runner, FailedExpectEndsTheRunWithItsLine) {
  auto r = RunGame("boot SampleScene\nframes 1\nexpect state == Pause\ndump\n");
  EXPECT_EQ(r.status, headless::kExpectFailed);
  auto errors = OfKind(r, "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["line"], 3);
  EXPECT_NE(errors[0]["message"].get<std::string>().find("MainMenu"), std::string::npos);
  EXPECT_TRUE(OfKind(r, "snapshot").empty()) << "nothing runs after a failed check";
}

TEST(Runner, AFailedExpectInAnIncludedScriptNamesThatFileAndItsLine) {
  TempDir dir;
  std::ofstream(dir.path() / "checks.mm")
      << "# the menu, not a pause\nexpect state == MainMenu\nexpect state == Pause\n";
  auto r = RunGame("boot SampleScene\nframes 1\ninclude checks.mm\ndump\n", {}, dir.path() / "main.mm");
  EXPECT_EQ(r.status, headless::kExpectFailed) << r.diagnostics;
  auto errors = OfKind(r, "error");
  ASSERT_EQ(errors.size(), 1u) << r.trace;
  EXPECT_EQ(errors[0]["file"], (dir.path() / "checks.mm").generic_string());
  EXPECT_EQ(errors[0]["line"], 3);
  EXPECT_TRUE(OfKind(r, "snapshot").empty()) << "nothing runs after a failed check";
}

TEST(Runner, AMissingIncludeRunsNothing) {
  auto r = RunGame("boot SampleScene\nframes 1\ninclude no-such-preamble.mm\n");
  EXPECT_EQ(r.status, headless::kBadScript);
  EXPECT_TRUE(r.trace.empty()) << r.trace;
  EXPECT_NE(r.diagnostics.find("line 3"), std::string::npos) << r.diagnostics;
  EXPECT_NE(r.diagnostics.find("no-such-preamble.mm"), std::string::npos) << r.diagnostics;
}

TEST(Runner, MalformedScriptRunsNothing) {
  auto r = RunGame("pref money 5\nboot SampleScene\nframes 1\nfly\n");
  EXPECT_EQ(r.status, headless::kBadScript);
  EXPECT_TRUE(r.trace.empty()) << r.trace;
  EXPECT_NE(r.diagnostics.find("line 4"), std::string::npos) << r.diagnostics;
}

TEST(Runner, ContentErrorNamesTheFileAndField) {
  auto r =
      RunGame("content \"Scenes/SampleScene.json\" /objects/0/components/0/stateCount 3\nboot SampleScene\n");
  EXPECT_EQ(r.status, headless::kCrashed);
  auto errors = OfKind(r, "error");
  ASSERT_FALSE(errors.empty());
  std::string message = errors.back()["message"];
  EXPECT_NE(message.find("Scenes/SampleScene.json"), std::string::npos) << message;
  EXPECT_NE(message.find("stateCount"), std::string::npos) << message;
}

TEST(Runner, StoredSettingsOutliveTheRun) {
  TempDir dir;
  headless::RunOptions o;
  o.dataDir = dir.path().string();
  ASSERT_EQ(RunGame("pref levelnum 7\n", o).status, headless::kOk);
  auto r = RunGame("boot SampleScene\nexpect level.number == 7\n", o);
  EXPECT_EQ(r.status, headless::kOk) << r.trace;
}

TEST(Runner, DamagedSettingsAreSetAsideAndTheGameStartsWithDefaults) {
  TempDir dir;
  const std::string garbage = "this is not a database, it is a shopping list\n";
  {
    std::ofstream f(dir.path() / "prefs.db", std::ios::binary);
    f << garbage;
  }
  headless::RunOptions o;
  o.dataDir = dir.path().string();
  auto r = RunGame("boot SampleScene\nframes 1\nexpect level.number == 1\nexpect state == MainMenu\n", o);
  EXPECT_EQ(r.status, headless::kOk) << r.trace;
  auto errors = OfKind(r, "error");
  ASSERT_EQ(errors.size(), 1u) << r.trace;
  EXPECT_NE(errors[0]["message"].get<std::string>().find("prefs.db"), std::string::npos);

  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().find("damaged") == std::string::npos) continue;
    std::ifstream f(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    keptAside = bytes == garbage;
  }
  EXPECT_TRUE(keptAside) << "the damaged file is kept, byte for byte";
}

// A bad content change or scene further down a script is found before the stored settings are
// touched: the run is a malformed script, the line is named, and what was stored stays.
TEST(Runner, ContentAndScenesAreCheckedBeforeAnythingIsStored) {
  struct Case {
    const char* line;  // the third line of the script
    const char* mentions;
  } cases[] = {
      {"content Tables/BuyData.json /datas/99999999999 1", "99999999999"},
      {"content Tables/BuyData.json /datas/0/price {oops", "bad JSON value"},
      {"content Tables/NoSuchTable.json /datas/0/price 1", "no such content file"},
      {"content Tables/BuyData.json /nothing/here 1", "/nothing"},
      {"boot NoSuchScene", "no such scene"},
      {"pref money $(Tables/BuyData.json#/datas/99/price)", "has nothing at"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    headless::RunOptions o;
    o.dataDir = dir.path().string();
    ASSERT_EQ(RunGame("pref levelnum 7\n", o).status, headless::kOk);
    auto r = RunGame(std::string("pref levelnum 3\npref levelindex 2\n") + c.line + "\n", o);
    EXPECT_EQ(r.status, headless::kBadScript);
    EXPECT_TRUE(r.trace.empty()) << r.trace;
    EXPECT_NE(r.diagnostics.find("line 3"), std::string::npos) << r.diagnostics;
    EXPECT_NE(r.diagnostics.find(c.mentions), std::string::npos) << r.diagnostics;
    auto kept = RunGame("boot SampleScene\nexpect level.number == 7\n", o);
    EXPECT_EQ(kept.status, headless::kOk) << kept.trace;
  }
}

// A stored value the game cannot work with is clamped to the nearest sound one, with one log line
// naming it; what was stored soundly is kept.
TEST(Runner, StoredValuesOutOfRangeAreClampedWithOneLogLine) {
  struct Case {
    const char* prefs;
    const char* key;      // what the log lines name
    std::size_t reports;  // log lines about stored values
    const char* checks;   // expect lines after the game has played a little
  } cases[] = {
      {"pref state_0 2147483647\npref money 500\n", "state_0", 1,
       "expect areas.0.level == 9\nexpect prefs.money == 500\nexpect prefs.state_0 == 9\n"},
      {"pref state_0 -3\n", "state_0", 1, "expect areas.0.level == 1\n"},
      // Past the lessons, which hide the upgrade button.
      {"pref activeAreas 2147483647\npref buyAreasCount 6\npref tutorialBuyIndex 1\npref "
       "tutorialBuyIndexDouble 1\n"
       "pref tutorialMergeIndex 1\npref tutorialRoadIndex 1\n",
       "activeAreas", 1,
       "expect areas.7.owned == true\nclick \"Upgrade Button\"\nframes 2\nclick \"Done Button\"\nframes 2\n"
       "expect upgradeMode == false\n"},
      {"pref activeAreas -1\npref buyAreasCount 0\n", "activeAreas", 1,
       "expect areas.1.owned == true\nexpect areas.2.owned == false\n"},
      {"pref activeAreas 4\npref buyAreasCount 2\npref levelnum 3\n", "", 0,
       "expect areas.3.owned == true\n"},
      {"pref activeAreas 4\npref buyAreasCount 5\n", "buyAreasCount", 1,
       "expect prefs.activeAreas == 7\nexpect prefs.buyAreasCount == 5\n"},
      {"pref activeAreas 3\npref buyAreasCount -9\n", "buyAreasCount", 2,
       "expect prefs.buyAreasCount == 1\n"},
      {"pref buyAreasCount 2147483647\n", "buyAreasCount", 2,
       "expect prefs.activeAreas == 8\nexpect prefs.buyAreasCount == 6\n"},
      {"pref tutorialBuyIndex -7\n", "tutorialBuyIndex", 1, "expect prefs.tutorialBuyIndex == 0\n"},
      {"pref levelindex 99999\n", "level index", 1, "expect prefs.levelindex == 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefs);
    auto r = RunGame(std::string(c.prefs) + "boot SampleScene\nframes 2\nclick \"Start Button\"\nframes 3\n" +
                     c.checks);
    EXPECT_EQ(r.status, headless::kOk) << r.trace;
    std::size_t reports = 0;
    for (const auto& line : OfKind(r, "log")) {
      const std::string message = line["message"];
      if (message.find("Stored") != std::string::npos) {
        ++reports;
        EXPECT_NE(message.find(c.key), std::string::npos) << message;
      }
    }
    EXPECT_EQ(reports, c.reports) << r.trace;
  }
}

// Content values that would overflow, run away or flood: a price or reward outside 0..10^9 is a
// content error naming the file and the pointer; an absurd road path is refused before it is
// sampled; spawn timers below a second are clamped, so the road is not flooded.
TEST(Runner, AbsurdContentValuesEndInAnErrorOrAClamp) {
  const std::string level =
      "content \"Prefabs/Levels/Level 1.json\" /object/children/1/children/0/components/";
  struct Case {
    std::string change;
    int status;
    const char* mentions;  // in an error or log line
  } cases[] = {
      {"content Tables/AreaData.json /datas/0/price -2147483648", headless::kCrashed,
       "Tables/AreaData.json: /datas/0/price"},
      {"content Tables/BuyData.json /datas/1/price 1000000001", headless::kCrashed,
       "Tables/BuyData.json: /datas/1/price"},
      {"content Tables/UpgradeData.json /datas/0/price -1", headless::kCrashed,
       "Tables/UpgradeData.json: /datas/0/price"},
      {"content Tables/ZorbitData.json /datas/0/money -5", headless::kCrashed,
       "Tables/ZorbitData.json: /datas/0/money"},
      {level + "1/points/1/0 2147483648", headless::kCrashed,
       "Prefabs/Levels/Level 1.json: /object/children/1/children/0/components/1/points: the path is"},
      {level + "2/minSpawnTimer -2147483648", headless::kOk, "Spawn timers"},
      // An empty creature row, once accepted and then failing every merge into it, naming nothing.
      {"content Tables/ZorbitData.json /datas/3 {}", headless::kCrashed,
       "Tables/ZorbitData.json: /datas/3/zorbitObject"},
      // A slot collider 2^31 deep, once accepted, after which no tap bought an egg.
      {"content Scenes/SampleScene.json /objects/11/children/0/components/3/size/1 2147483648",
       headless::kCrashed,
       "Scenes/SampleScene.json: /objects/11/children/0/components/3/size/1: a box's size is 2.14748e+09"},
      {"content Scenes/SampleScene.json /objects/11/children/0/components/3/center [0,-1e6,0]",
       headless::kCrashed, "Scenes/SampleScene.json: /objects/11/children/0/components/3/center/1"},
      {"content Scenes/SampleScene.json /objects/11/children/0/position [0,0,3e9]", headless::kCrashed,
       "Scenes/SampleScene.json: /objects/11/children/0/position/2: a position is 3e+09"},
      {"content Scenes/SampleScene.json /objects/11/scale [1,1e12,1]", headless::kCrashed,
       "Scenes/SampleScene.json: /objects/11/scale/1"},
      {"content Scenes/SampleScene.json /objects/10/components/0/fieldOfView 0", headless::kCrashed,
       "Scenes/SampleScene.json: /objects/10/components/0/fieldOfView"},
      {"content Scenes/SampleScene.json /objects/10/components/0/farClipPlane 0.1", headless::kCrashed,
       "Scenes/SampleScene.json: /objects/10/components/0/farClipPlane"},
      // The main camera's tag deleted: once only found when a gesture had no camera to aim with.
      {"content Scenes/SampleScene.json /objects/10/tag \"\\\"Untagged\\\"\"", headless::kCrashed,
       "Scenes/SampleScene.json: /objects/10/tag: none of the scene's cameras is tagged \"MainCamera\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    auto r = RunGame(
        c.change +
        "\nboot SampleScene\nframes 2\nclick \"Start Button\"\nseconds 3\nexpect units.length < 20\n");
    EXPECT_EQ(r.status, c.status) << r.trace;
    bool said = false;
    for (const auto& line : r.lines)
      if (line.contains("message"))
        said = said || line["message"].get<std::string>().find(c.mentions) != std::string::npos;
    EXPECT_TRUE(said) << r.trace.substr(0, 2000);
  }
}

// A start-up that cannot complete (a damaged settings, level, pool or sound file) ends the run with
// status 3 at the boot, or at the frame the gameplay scene comes up after the loading screen; it
// does not carry on into a board with no level.
TEST(Runner, AStartUpThatCannotCompleteExitsThree) {
  struct Case {
    const char* change;
    const char* mentions;
  } cases[] = {
      {"content \"Level Settings.json\" /Levels 7", "Level Settings.json"},
      {"content \"Levels/Level 1.json\" /templateObject 5", "Levels/Level 1.json"},
      {"content PoolObject/Datas/Coin.json /maxCount \"\\\"many\\\"\"", "PoolObject/Datas/Coin.json"},
      {"content Sounds/SoundDatas/merge.json /volume \"\\\"loud\\\"\"", "Sounds/SoundDatas/merge.json"},
      // A pool without its template and a level without its world say where they came from.
      {"content PoolObject/Datas/Coin.json /templateObject null",
       "[PoolBrain] Target pool has no template object : 1 (PoolObject/Datas/Coin.json: /templateObject)"},
      {"content \"Levels/Level 1.json\" /templateObject null",
       "[LevelBrain] Level has no world to copy. Level : Meadow (Levels/Level 1.json: /templateObject)"},
      // A clip's recipe is content: a change to it is read, and a bad one stops the start-up.
      {"content Sounds/Clips/music.json /notes 0", "Sounds/Clips/music.json: /notes: a clip recipe has"},
      {"content Sounds/Clips/music.json /notes/0/freq [1e-300]",
       "Sounds/Clips/music.json: /notes/0/freq/0: 1e-300 Hz is out of range 20 to 20000 Hz"},
      // A wave that would climb below the weakest creature.
      {"content \"Prefabs/Levels/Level 1.json\" /object/children/2/components/0/enemysRoad/1/waveRise -1",
       "Prefabs/Levels/Level 1.json: /object/children/2/components/0/enemysRoad/1/waveRise: a wave's rise is "
       "0 "
       "to 100 creature levels, not -1"},
  };
  for (const char* boot : {"boot SampleScene", "boot"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(boot) + " after " + c.change);
      auto r = RunGame(std::string(c.change) + "\n" + boot + "\nseconds 2\nexpect state == MainMenu\n");
      EXPECT_EQ(r.status, headless::kCrashed) << r.trace;
      auto errors = OfKind(r, "error");
      ASSERT_GE(errors.size(), 2u) << r.trace;
      EXPECT_NE(errors.front()["message"].get<std::string>().find(c.mentions), std::string::npos) << r.trace;
      EXPECT_NE(errors.back()["message"].get<std::string>().find("could not start"), std::string::npos)
          << r.trace;
    }
  }
}

// A sound whose clip is null is no reason to stop the start-up: it is left out with a log line
// naming the file, and the game comes up and plays as before.
TEST(Runner, ASoundWithoutAClipIsLeftOutAndTheGameGoesOn) {
  for (const char* boot : {"boot SampleScene", "boot"}) {
    SCOPED_TRACE(boot);
    auto r = RunGame(std::string("content Sounds/SoundDatas/merge.json /audioClip null\n") + boot +
                     "\nseconds 2\nexpect state == MainMenu\nclick \"Start Button\"\nframes 3\n"
                     "expect level.started == true\n");
    EXPECT_EQ(r.status, headless::kOk) << r.trace;
    EXPECT_TRUE(OfKind(r, "error").empty()) << r.trace;
    std::size_t warnings = 0;
    for (const auto& line : OfKind(r, "log"))
      if (line["message"].get<std::string>().find("Sounds/SoundDatas/merge.json: /audioClip") !=
          std::string::npos)
        ++warnings;
    EXPECT_EQ(warnings, 1u) << r.trace;
  }
}

// A scene without one of the managers the framework takes for granted names the missing class and
// stops the start-up, instead of following a null pointer.
TEST(Runner, AMissingManagerIsNamed) {
  struct Case {
    int object;  // in Scenes/SampleScene.json, left without components
    const char* missing;
  } cases[] = {
      {0, "[GameBrain]"}, {2, "[PrefsBrain]"}, {3, "[SoundBrain]"}, {4, "[PoolBrain]"}, {5, "[LevelBrain]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    auto r = RunGame("content Scenes/SampleScene.json /objects/" + std::to_string(c.object) +
                     "/components []\nboot SampleScene\nframes 2\n");
    EXPECT_EQ(r.status, headless::kCrashed) << r.trace;
    auto errors = OfKind(r, "error");
    ASSERT_FALSE(errors.empty()) << r.trace;
    EXPECT_NE(errors.front()["message"].get<std::string>().find(c.missing), std::string::npos) << r.trace;
  }
}

// A second script on a runner whose game is booted (the auto-player's set-up, a front end's
// replay) writes into the store that game reads, not into one of its own that the world never sees
// or that is freed under it.
TEST(Runner, ASecondScriptWritesTheStoreTheBootedGameReads) {
  for (bool onDisk : {false, true}) {
    SCOPED_TRACE(onDisk ? "on disk" : "in memory");
    Vandrel::Core::States::ResetSharedStates();
    TempDir dir;
    headless::RunOptions options;
    options.assetsDir = MM_ASSETS_DIR;
    options.memory = !onDisk;
    options.dataDir = dir.path().string();
    std::ostringstream trace, diagnostics;
    headless::Runner runner(options, trace);
    ASSERT_EQ(runner.RunScript("pref money 40\nboot SampleScene\nframes 2\n", diagnostics), headless::kOk);
    ASSERT_EQ(runner.RunScript("pref money 123\nexpect prefs.money == 123\n", diagnostics), headless::kOk)
        << trace.str() << diagnostics.str();
    runner.RunFrames(2);
    ASSERT_NE(runner.world(), nullptr);
    EXPECT_EQ(runner.world()->prefs().GetInt("money"), 123);
  }
}
