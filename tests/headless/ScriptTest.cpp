/*
 * Checks how script text for the headless runner is split into tokens and turned into commands,
 * and how bad scripts are refused. One line at a time is tokenized for quotes, escapes and
 * comments, then whole scripts are parsed: a good one checked field by field, and a table of bad
 * ones that must each throw with the line at fault.
 */
#include "app/headless/Script.h"

#include <gtest/gtest.h>

#include <string>

using headless::CommandKind;
using headless::ParseScript;
using headless::ScriptError;
using headless::Tokenize;

TEST(Tokenize, QuotesGroupAndCommentsEnd) {
  auto t = Tokenize(R"(content "Tables/Zorbit Data.json" /datas/0/health 20 # set health)", 1);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1], "Tables/Zorbit Data.json");
  EXPECT_EQ(t[3], "20");
  EXPECT_EQ(Tokenize(R"(click "say \"hi\"")", 1)[1], "say \"hi\"");
  EXPECT_TRUE(Tokenize("   # only a comment", 1).empty());
}

TEST(ParseScript, ReadsEveryCommandOfThisRunner) {
  auto cmds = ParseScript(
      "pref levelnum 12\n"
      "content \"UI Settings.json\" /TutorialType \"\\\"Swerve\\\"\"\n"
      "\n"
      "boot SampleScene\n"
      "frames 3\n"
      "seconds 0.5\n"
      "pref money delete\n"
      "dump\n"
      "expect level.number == 12\n");
  // Nine lines give eight commands, as the blank one makes none.
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_EQ(cmds[0].kind, CommandKind::Pref);
  EXPECT_EQ(cmds[0].count, 12);
  // The script escapes the inner quotes, so they survive tokenizing and the argument is itself a
  // JSON string.
  EXPECT_EQ(cmds[1].args[2], "\"Swerve\"");
  EXPECT_EQ(cmds[2].kind, CommandKind::Boot);
  EXPECT_EQ(cmds[2].line, 4u);
  EXPECT_EQ(cmds[3].count, 3);
  EXPECT_DOUBLE_EQ(cmds[4].seconds, 0.5);
  EXPECT_EQ(cmds[5].args[1], "delete");
  EXPECT_EQ(cmds[7].args[0], "level.number");
}

TEST(ParseScript, MalformedLinesAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    std::size_t line;
    // A fragment the message must contain, so the wording around it may change.
    const char* mentions;
  } cases[] = {
      {"boot\nfly away\n", 2, "unknown command"},
      {"boot\nframes -1\n", 2, "frames"},
      {"boot\nframes 2.5\n", 2, "frames"},
      {"boot\nframes\n", 2, "usage"},
      {"boot\nseconds soon\n", 2, "seconds"},
      {"pref money lots\n", 1, "32-bit"},
      {"pref money 4294967296\n", 1, "32-bit"},
      {"boot\nexpect state ~ MainMenu\n", 2, "comparison"},
      {"boot\nexpect state ==\n", 2, "usage"},
      {"# fine\nframes 1\n", 2, "boot"},
      {"boot\nboot\n", 2, "once"},
      {"boot\ncontent \"UI Settings.json\" /TutorialType 1\n", 2, "before"},
      {"content \"UI Settings.json\" TutorialType 1\n", 1, "pointer"},
      {"boot \"SampleScene\n", 1, "quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseScript(c.script);
      // Reached only when ParseScript returns without throwing.
      ADD_FAILURE() << "parsed a malformed script";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos);
    }
  }
}
