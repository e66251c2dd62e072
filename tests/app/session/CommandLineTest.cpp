/*
 * Checks how the runner's command line turns into settings, from the size parser alone up to a
 * whole CLI11 parse. Parse builds a new app for each call, binds its options to the fields of the
 * Parsed it returns, and reports a refusal through a flag instead of an exception. The tests
 * compare those fields with the arguments given, or with the defaults when options are left out or
 * refused.
 */
#include "app/session/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ParseSize, ReadsWidthByHeightAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  } cases[] = {
      {"1080x2340", true, 1080, 2340},
      {"1x1", true, 1, 1},
      {"540x1170", true, 540, 1170},
      {"0x100", false, 0, 0},
      {"100x0", false, 0, 0},
      {"-5x10", false, 0, 0},
      {"100", false, 0, 0},
      {"100x", false, 0, 0},
      {"x100", false, 0, 0},
      {"100X200", false, 0, 0},
      {"100*200", false, 0, 0},
      {"100x200x3", false, 0, 0},
      {"100x200 ", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted size holds -1, so a value still at -1 shows that ParseSize wrote nothing, not
    // even the readable 100 of "100x0".
    int w = -1, h = -1;
    EXPECT_EQ(headless::ParseSize(c.text, w, h), c.ok);
    EXPECT_EQ(w, c.ok ? c.width : -1) << "a refused size leaves the width alone";
    EXPECT_EQ(h, c.ok ? c.height : -1) << "a refused size leaves the height alone";
  }
}

struct Parsed {
  headless::RunOptions run;
  headless::ScriptFiles files{"-", ""};
  bool parsed = false;
};

// Takes the arguments by value because argv points into the strings themselves and needs them
// writable until the parse is done. The program name goes first, since CLI11 reads argv[0] as the
// name and not as an option: {"--dt", "0"} gives a count of 3.
Parsed Parse(std::vector<std::string> args) {
  Parsed p;
  CLI::App app;
  headless::AddRunOptions(app, p.run, p.files);
  std::vector<char*> argv;
  std::string name = "runner";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
    p.parsed = true;
  } catch (const CLI::ParseError&) {
  }
  return p;
}

TEST(AddRunOptions, EveryOptionReachesItsOwnField) {
  const Parsed p =
      Parse({"--assets", MM_ASSETS_DIR, "--data-dir", "/tmp/mm-store", "--memory", "--seed", "42", "--dt",
             "0.025", "--screen", "720x1560", "--script", "play.mm", "--trace", "out.jsonl"});
  ASSERT_TRUE(p.parsed);
  EXPECT_EQ(p.run.assetsDir, MM_ASSETS_DIR);
  EXPECT_EQ(p.run.dataDir, "/tmp/mm-store");
  EXPECT_TRUE(p.run.memory);
  EXPECT_EQ(p.run.seed, 42u);
  EXPECT_DOUBLE_EQ(p.run.dt, 0.025);
  EXPECT_EQ(p.run.screenWidth, 720);
  EXPECT_EQ(p.run.screenHeight, 1560);
  EXPECT_EQ(p.files.script, "play.mm");
  EXPECT_EQ(p.files.trace, "out.jsonl");
}

TEST(AddRunOptions, LeftOutOptionsKeepTheCallersDefaults) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.parsed);
  const headless::RunOptions defaults;
  EXPECT_FALSE(p.run.memory);
  EXPECT_EQ(p.run.seed, defaults.seed);
  EXPECT_DOUBLE_EQ(p.run.dt, defaults.dt);
  EXPECT_EQ(p.run.screenWidth, defaults.screenWidth);
  EXPECT_EQ(p.run.screenHeight, defaults.screenHeight);
  EXPECT_EQ(p.files.script, "-");
  EXPECT_EQ(p.files.trace, "");
}

TEST(AddRunOptions, RefusesABadSizeOrFrameDurationOrAMissingContentRoot) {
  const std::vector<std::vector<std::string>> refused = {
      {"--screen", "1080"},
      {"--screen", "0x2340"},
      {"--dt", "0"},
      {"--dt", "-0.5"},
      {"--assets", "/no/such/content/root"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const Parsed p = Parse(args);
    EXPECT_FALSE(p.parsed);
    // Holds for the cases without a screen option too: a refused parse must not change the width.
    EXPECT_EQ(p.run.screenWidth, headless::RunOptions{}.screenWidth);
  }
}

}  // namespace
