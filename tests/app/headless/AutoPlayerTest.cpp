/*
 * Plays whole sittings of the game with the auto-player, from the assets folder, and checks what
 * comes back. Options go in; one run gives the sitting's own result, a report built from it, and
 * the trace written while playing. The tests read whichever of the three shows the point best: the
 * report for totals and means, the sitting for how it ended, the trace for the timing of moves.
 * Setup scripts written into the options skip the tutorial, choose a level or change level data
 * before play begins.
 */
#include "app/headless/AutoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless/BotReport.h"

namespace {

using headless::AutoPlayer;
using headless::AutoPlayerOptions;
using headless::BotReport;
using headless::SittingRun;
using Json = nlohmann::json;

// The seed is fixed at 1 unless a test names another, so a failure can be played again exactly.
AutoPlayerOptions Options(int levels, std::uint64_t seed = 1) {
  AutoPlayerOptions o;
  o.run.assetsDir = MM_ASSETS_DIR;
  o.run.seed = seed;
  o.levels = levels;
  return o;
}

struct Played {
  SittingRun sitting;
  Json report;
  std::string trace;
};

// Plays sitting 0 only, so every mean in the report is the value of a single sitting. The report
// is dumped to text and parsed back, so the tests see the numbers as a reader of the written JSON
// would.
Played Play(const AutoPlayerOptions& options) {
  std::ostringstream trace;
  Played p;
  p.sitting = AutoPlayer(options, trace).PlaySitting(0);
  BotReport report({options.run.seed, options.levels, options.maxAttempts, options.run.dt});
  report.Add(p.sitting);
  p.report = Json::parse(report.ToJson().dump());
  p.trace = trace.str();
  return p;
}

TEST(AutoPlayer, ANewPlayerFinishesTheTutorialAndWinsTheFirstLevel) {
  const Played p = Play(Options(2));
  const Json& first = p.report["levels"][0];
  EXPECT_EQ(first["level"], 1);
  EXPECT_EQ(first["title"], "Level 1");
  EXPECT_EQ(first["won"], 1);
  EXPECT_GE(first["attempts"].get<int>(), 1);
  // The four lessons: two eggs bought, merged, and the piece sent down a road.
  EXPECT_GE(first["eggsMean"].get<double>(), 2);
  EXPECT_GE(first["mergesMean"].get<double>(), 1);
  EXPECT_GE(first["deploymentsMean"].get<double>(), 1);
  EXPECT_GT(first["moneyStartMean"].get<double>(), 0);
  EXPECT_GE(first["highestCreature"].get<int>(), 2);
  EXPECT_GT(first["matchSecondsMean"].get<double>(), 0);
  // The second level comes next, with the money the first left.
  ASSERT_GE(p.report["levels"].size(), 2u);
  EXPECT_EQ(p.report["levels"][1]["level"], 2);
  // An exact comparison works here because one sitting stands behind both means.
  EXPECT_EQ(p.report["levels"][1]["moneyStartMean"], first["moneyEndMean"]);
  EXPECT_EQ(p.report["totals"]["sittings"], 1);
  EXPECT_GE(p.report["totals"]["wins"].get<int>(), 1);
  EXPECT_EQ(p.report["totals"]["misses"], 0) << "every move the player made did what it meant";
}

TEST(AutoPlayer, OneSeedPlaysTheSameSittingTwice) {
  AutoPlayerOptions options = Options(2, 7);
  const Played one = Play(options);
  const Played two = Play(options);
  EXPECT_EQ(one.report.dump(), two.report.dump());
  EXPECT_EQ(one.trace, two.trace);
  // A sitting's seed is derived from the run's seed and the sitting's index; the next lines show
  // that changing either one changes it.
  EXPECT_EQ(one.sitting.seed, AutoPlayer::SittingSeed(7, 0));
  EXPECT_NE(AutoPlayer::SittingSeed(7, 0), AutoPlayer::SittingSeed(7, 1));
  EXPECT_NE(AutoPlayer::SittingSeed(7, 0), AutoPlayer::SittingSeed(8, 0));
}

TEST(AutoPlayer, PlaysOneLevelFromAStoredState) {
  AutoPlayerOptions options = Options(1);
  // The tutorial counters skip the lessons, and the two level prefs together start play at level
  // 2. The money is an unusual sum, so finding it in the result shows that the stored state was
  // used.
  options.setupScript =
      "pref tutorialBuyIndex 1\n"
      "pref tutorialBuyIndexDouble 1\n"
      "pref tutorialMergeIndex 1\n"
      "pref tutorialRoadIndex 1\n"
      "pref levelindex 1\n"
      "pref levelnum 2\n"
      "pref money 777\n";
  const Played p = Play(options);
  ASSERT_EQ(p.sitting.levels.size(), 1u) << p.sitting.stopped;
  EXPECT_EQ(p.sitting.levels[0].level, 2);
  EXPECT_EQ(p.sitting.levels[0].title, "Level 2");
  EXPECT_EQ(p.sitting.levels[0].moneyStart, 777);
}

TEST(AutoPlayer, ASittingEndsWhenALevelHasUsedItsAttempts) {
  AutoPlayerOptions options = Options(1);
  options.maxAttempts = 2;
  // Top-level enemies on every road: nothing a new player has can stop them.
  std::string setup;
  // Each road's list is patched apart, with all the weight on the last of its nine entries.
  for (int road = 0; road < 3; ++road)
    setup += "content \"Prefabs/Levels/Level 1.json\" /object/children/2/components/0/enemysRoad/" +
             std::to_string(road) + "/zorbitSpawnRate [0,0,0,0,0,0,0,0,100]\n";
  options.setupScript = setup;
  const Played p = Play(options);
  ASSERT_EQ(p.sitting.levels.size(), 1u);
  EXPECT_FALSE(p.sitting.levels[0].won);
  EXPECT_EQ(p.sitting.levels[0].attempts, 2);
  // Running out of attempts gives a reason for stopping but is an ordinary end; broken is kept for
  // a sitting whose script fails.
  EXPECT_FALSE(p.sitting.stopped.empty());
  EXPECT_FALSE(p.sitting.broken);
  EXPECT_EQ(p.report["totals"]["sittingsFinished"], 0);
  // Losses count attempts, not levels: one level lost twice gives 2.
  EXPECT_EQ(p.report["totals"]["losses"], 2);
}

TEST(AutoPlayer, ABrokenSetupScriptIsReported) {
  AutoPlayerOptions options = Options(1);
  // The expectation fails right after the boot, before a level is played, so the sitting has no
  // levels at all.
  options.setupScript = "boot SampleScene\nexpect state == Pause\n";
  const Played p = Play(options);
  EXPECT_TRUE(p.sitting.broken);
  EXPECT_TRUE(p.sitting.levels.empty());
}

// The casual player glances at the board every two or three seconds and makes a few moves each
// time; one seed still plays one sitting.
TEST(AutoPlayer, ACasualPlayerMovesInGlances) {
  AutoPlayerOptions options = Options(1, 3);
  options.setupScript =
      "pref tutorialBuyIndex 1\n"
      "pref tutorialBuyIndexDouble 1\n"
      "pref tutorialMergeIndex 1\n"
      "pref tutorialRoadIndex 1\n"
      "pref levelindex 1\n"
      "pref levelnum 2\n";
  options.profile = *headless::NamedProfile("casual");
  const Played p = Play(options);
  ASSERT_EQ(p.sitting.levels.size(), 1u) << p.sitting.stopped;
  EXPECT_EQ(Play(options).trace, p.trace);
  EXPECT_NE(Play(Options(1, 3)).trace, p.trace);

  // Board moves between look-aways; upgrade mode's taps and clicks stop the clock and hold the eyes.
  std::istringstream lines(p.trace);
  std::string line;
  // Early enough that the first move always opens a glance.
  double last = -10;
  int inGlance = 0, most = 0, glances = 0;
  while (std::getline(lines, line)) {
    const Json j = Json::parse(line);
    if (j["kind"] != "bot" || j["move"] == "click" || j["move"] == "upgrade") continue;
    const double t = j["time"].get<double>();
    // A gap of at least the shortest look-away starts a new glance. Were that 2 seconds, moves at
    // 5.0 and 5.4 would share a glance and one at 7.6 would open the next.
    if (t - last >= options.profile.lookAway.from) {
      inGlance = 0;
      ++glances;
    }
    most = std::max(most, ++inGlance);
    last = t;
  }
  EXPECT_GE(glances, 5);
  EXPECT_LE(most, options.profile.movesPerGlance);
}

}  // namespace
