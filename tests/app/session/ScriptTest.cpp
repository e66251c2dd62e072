/*
 * Checks how script text becomes a list of commands, from splitting one line into words up to
 * following includes across files. Tokenize is tested alone first; the other tests go through
 * ParseScript and look at the commands it returns or the ScriptError it throws. Most cases sit in
 * tables, and the include tests write theirs to a temporary folder, parse main.mm from there and
 * compare the file and line each command or error carries. Expected commands are listed in the
 * order they would run, so an included file's commands stand where its include line was.
 */
#include "app/session/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

using headless::CommandKind;
using headless::ParseScript;
using headless::ScriptError;
using headless::Tokenize;

// The line gives four words: the quoted path keeps its space and loses its quotes, and everything
// from the # on is dropped.
TEST(Tokenize, QuotesGroupAndCommentsEnd) {
  auto t = Tokenize(R"(content "Tables/Zorbit Data.json" /datas/0/health 20 # set health)", 1);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1], "Tables/Zorbit Data.json");
  EXPECT_EQ(t[3], "20");
  // An escaped quote inside a quoted word stays in the word as a plain quote and does not end it.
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
  // An ASSERT, since the checks below index into the list and would read past its end if it were
  // short.
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_EQ(cmds[0].kind, CommandKind::Pref);
  EXPECT_EQ(cmds[0].count, 12);
  // The inner quotes are escaped in the script and survive tokenizing, so the value is still the
  // text of a JSON string, not a bare word.
  EXPECT_EQ(cmds[1].args[2], "\"Swerve\"");
  EXPECT_EQ(cmds[2].kind, CommandKind::Boot);
  EXPECT_EQ(cmds[2].line, 4u);
  EXPECT_EQ(cmds[3].count, 3);
  EXPECT_DOUBLE_EQ(cmds[4].seconds, 0.5);
  EXPECT_EQ(cmds[5].args[1], "delete");
  EXPECT_EQ(cmds[7].args[0], "level.number");
}

// Each script has one bad line, and the error must name that line, not the start or the end of the
// script. Several numbers sit just past a limit: 4294967296 is 2^32, 18446744073709551616 is 2^64,
// and the first digest has 15 digits where 16 are needed. 1e39 is a valid double but too large for
// a float. Order counts as well: frames and digest need a boot before them, while content and seed
// must come before it.
TEST(ParseScript, MalformedLinesAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    std::size_t line;
    // A piece of the message, not all of it, so the wording around it can change without breaking
    // the case.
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
      {"boot\nseconds 1e300\n", 2, "seconds"},
      {"boot\nseconds 1e17\n", 2, "seconds"},
      {"boot\nseconds \" 1\"\n", 2, "seconds"},
      {"boot\nseconds +1\n", 2, "seconds"},
      {"boot\nseconds 0x10\n", 2, "seconds"},
      {"boot\nuntil state == MainMenu 1e300\n", 2, "seconds"},
      {"boot\nframes 99999999999\n", 2, "frames"},
      // A recording's lines, damaged or absurd.
      {"boot\nframes 10\ndigest 180 ef122aaa07b2baf\n", 3, "16 lowercase hexadecimal"},
      {"boot\ndigest 180 EF122AAA07B2BAF7\n", 2, "16 lowercase hexadecimal"},
      {"boot\ndigest 180 ef122aaa07b2baf7x\n", 2, "16 lowercase hexadecimal"},
      {"boot\ndigest -180 ef122aaa07b2baf7\n", 2, "step"},
      {"boot\ndigest 180\n", 2, "usage"},
      {"digest 0 ef122aaa07b2baf7\nboot\n", 1, "boot"},
      {"screen 0 844\nboot\n", 1, "at least 1x1"},
      {"screen 390 99999\nboot\n", 1, "at most"},
      {"screen 390 844 0 0 391 844\nboot\n", 1, "inside the screen"},
      {"screen 390 844 0 -1 390 844\nboot\n", 1, "inside the screen"},
      {"screen 390 844 0 0 390\nboot\n", 1, "usage"},
      {"screen 390 844 0 0 390 nan\nboot\n", 1, "number"},
      {"seed -1\nboot\n", 1, "seed"},
      {"seed 18446744073709551616\nboot\n", 1, "seed"},
      {"seed +1\nboot\n", 1, "seed"},
      {"boot\nseed 1\n", 2, "before"},
      {"boot\nclick at 195\n", 2, "usage"},
      {"boot\nclick at 195 inf\n", 2, "number"},
      {"boot\nrelease 195 1e39\n", 2, "number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseScript(c.script);
      // Reached only when nothing was thrown. It records the failure without leaving the test, so
      // the remaining scripts still run.
      ADD_FAILURE() << "parsed a malformed script";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos);
    }
  }
}

// Covers the largest seed, 2^64 - 1, which a signed 64-bit number could not hold, and a screen
// line after boot as well as before it.
TEST(ParseScript, ReadsARecordingsCommands) {
  auto cmds = ParseScript(
      "screen 390 844\nseed 18446744073709551615\npref \"money\" 310\nboot\n"
      "screen 390 844 0 10.5 390 800\nclick at 195 407.5\nclick at\ndigest 180 00ff00ff00ff00ff\n");
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_EQ(cmds[0].kind, CommandKind::Screen);
  EXPECT_EQ(cmds[0].count, 390);
  // For a screen command count holds the width and target the height.
  EXPECT_EQ(cmds[0].target, 844);
  EXPECT_FALSE(cmds[0].hasSafe);
  EXPECT_EQ(cmds[1].seed, 18446744073709551615ull);
  EXPECT_TRUE(cmds[4].hasSafe);
  // The four numbers after the size are optional and set hasSafe; 10.5 is the second of them. It
  // is exact in binary, as is 407.5 below.
  EXPECT_FLOAT_EQ(cmds[4].safe[1], 10.5f);
  EXPECT_EQ(cmds[5].kind, CommandKind::ClickAt);
  EXPECT_FLOAT_EQ(cmds[5].y, 407.5f);
  // A button may still be named "at".
  EXPECT_EQ(cmds[6].kind, CommandKind::Click);
  EXPECT_EQ(cmds[7].kind, CommandKind::Digest);
  EXPECT_EQ(cmds[7].count, 180);
  // The leading zeros have to be written in the script, as a digest is 16 digits long, but they
  // vanish in the number.
  EXPECT_EQ(cmds[7].digest, 0x00ff00ff00ff00ffull);
}

namespace {

struct File {
  const char* path;  // inside the case's folder
  const char* text;
};

// A command as the case expects it: its kind, its line and the file it came from ("" for main.mm).
struct Expected {
  CommandKind kind;
  std::size_t line;
  const char* file;
};

// One set of files and the commands that parsing its main.mm must give, in order across all the
// files.
struct IncludeCase {
  const char* name;
  std::vector<File> files;  // "main.mm" among them is the script run
  std::vector<Expected> commands;
};

// The name a command or an error gives an included file: the path from the script run's folder.
std::string Shown(const support::TempDir& dir, const std::string& relative) {
  // Normalising folds a step such as "sub/../up.mm" into "up.mm", and the generic form uses
  // forward slashes on every platform, so the names compare as plain text. An empty name stays
  // empty, because it stands for the script run and not for the folder.
  return relative.empty() ? "" : (dir.path() / relative).lexically_normal().generic_string();
}

// The returned path is main.mm whatever the list holds, so each case has to include a file of that
// name.
std::filesystem::path WriteCase(const support::TempDir& dir, const std::vector<File>& files) {
  for (const File& f : files) dir.Write(f.path, f.text);
  return dir.path() / "main.mm";
}

// Binary mode keeps line endings as they were written. A file that can't be opened reads as empty
// text.
std::string TextOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ParseScript, AnIncludeReadsItsFileInPlaceFoundBesideTheIncludingScript) {
  const IncludeCase cases[] = {
      {"beside the script",
       {{"main.mm", "include common/pre.mm\nboot SampleScene\nframes 1\n"},
        {"common/pre.mm", "# a preamble\npref a 1\npref b 2\n"}},
       {{CommandKind::Pref, 2, "common/pre.mm"},
        {CommandKind::Pref, 3, "common/pre.mm"},
        {CommandKind::Boot, 2, ""},
        {CommandKind::Frames, 3, ""}}},
      {"nested, beside the including file",
       {{"main.mm", "include common/a.mm\nboot\n"},
        {"common/a.mm", "include b.mm\npref a 1\n"},
        {"common/b.mm", "pref b 2\n"},
        {"b.mm", "pref wrong 1\n"}},
       {{CommandKind::Pref, 1, "common/b.mm"},
        {CommandKind::Pref, 2, "common/a.mm"},
        {CommandKind::Boot, 2, ""}}},
      {"up a folder",
       {{"main.mm", "include sub/a.mm\n"}, {"sub/a.mm", "include ../up.mm\n"}, {"up.mm", "dump\n"}},
       {{CommandKind::Dump, 1, "up.mm"}}},
      {"quoted, with a space",
       {{"main.mm", "include \"my pre.mm\"\n"}, {"my pre.mm", "dump\n"}},
       {{CommandKind::Dump, 1, "my pre.mm"}}},
      {"the same file twice is no cycle",
       {{"main.mm", "include p.mm\ninclude p.mm\n"}, {"p.mm", "dump\n"}},
       {{CommandKind::Dump, 1, "p.mm"}, {CommandKind::Dump, 1, "p.mm"}}},
      {"a boot in an include counts for the rest",
       {{"main.mm", "include start.mm\nframes 2\n"}, {"start.mm", "pref a 1\nboot SampleScene\n"}},
       {{CommandKind::Pref, 1, "start.mm"},
        {CommandKind::Boot, 2, "start.mm"},
        {CommandKind::Frames, 2, ""}}},
      {"an empty include",
       {{"main.mm", "include empty.mm\ndump\n"}, {"empty.mm", ""}},
       {{CommandKind::Dump, 2, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so a file left by one can't satisfy an include in the next.
    support::TempDir dir;
    const auto main = WriteCase(dir, c.files);
    // The path goes in along with the text, giving the includes a folder to start from and letting
    // an include of main.mm itself be recognised.
    const auto cmds = ParseScript(TextOf(main), main);
    ASSERT_EQ(cmds.size(), c.commands.size());
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      SCOPED_TRACE("command " + std::to_string(i));
      EXPECT_EQ(cmds[i].kind, c.commands[i].kind);
      EXPECT_EQ(cmds[i].line, c.commands[i].line);
      EXPECT_EQ(cmds[i].file, Shown(dir, c.commands[i].file));
    }
  }
}

TEST(ParseScript, ABadIncludeIsAnErrorNamingTheFileAndLineOfTheInclude) {
  struct Case {
    const char* name;
    std::vector<File> files;
    const char* file;  // where the error is, "" for main.mm
    std::size_t line;
    const char* mentions;
  } cases[] = {
      {"a missing file", {{"main.mm", "pref a 1\ninclude gone.mm\n"}}, "", 2, "gone.mm"},
      {"a missing file, from an include",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "pref a 1\n\ninclude gone.mm\n"}},
       "a.mm",
       3,
       "gone.mm"},
      {"a folder", {{"main.mm", "include common\n"}, {"common/a.mm", "dump\n"}}, "", 1, "cannot read"},
      {"the script itself", {{"main.mm", "dump\ninclude main.mm\n"}}, "", 2, "cycle"},
      {"the script, by another path",
       {{"main.mm", "include ./sub/../main.mm\n"}, {"sub/x.mm", ""}},
       "",
       1,
       "cycle"},
      {"an included file itself",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "include a.mm\n"}},
       "a.mm",
       1,
       "cycle"},
      {"a circle through others",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "include b.mm\n"}, {"b.mm", "pref x 1\ninclude a.mm\n"}},
       "b.mm",
       2,
       "a.mm -> "},
      {"back to the script through others",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "include main.mm\n"}},
       "a.mm",
       1,
       "main.mm -> "},
      {"no file named", {{"main.mm", "include\n"}}, "", 1, "usage"},
      {"two files named", {{"main.mm", "include a.mm b.mm\n"}, {"a.mm", ""}, {"b.mm", ""}}, "", 1, "usage"},
      {"a malformed line in an include",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "boot\nfly away\n"}},
       "a.mm",
       2,
       "unknown command"},
      {"an unterminated quote in an include",
       {{"main.mm", "include a.mm\n"}, {"a.mm", "boot \"Sample\n"}},
       "a.mm",
       1,
       "quote"},
      {"content after a boot in an include",
       {{"main.mm", "include a.mm\ncontent \"UI Settings.json\" /TutorialType 1\n"}, {"a.mm", "boot\n"}},
       "",
       2,
       "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    const auto main = WriteCase(dir, c.files);
    try {
      ParseScript(TextOf(main), main);
      ADD_FAILURE() << "parsed a bad include";
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.line(), c.line) << what;
      EXPECT_EQ(e.file(), Shown(dir, c.file)) << what;
      EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
      const std::string place =
          (e.file().empty() ? "" : e.file() + " ") + "line " + std::to_string(c.line) + ":";
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the place.
      EXPECT_EQ(what.rfind(place, 0), 0u) << what;
    }
  }
}

// The working directory belongs to the whole process, so it is put back before any ASSERT can
// leave the test. EXPECT_NO_THROW serves the same end: an exception from the parse is caught there
// and the restoring line still runs.
TEST(ParseScript, TextWithNoFileIncludesFromTheWorkingDirectory) {
  support::TempDir dir;
  dir.Write("pre.mm", "pref a 1\n");
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::vector<headless::Command> cmds;
  EXPECT_NO_THROW(cmds = ParseScript("include pre.mm\nboot\n"));
  std::filesystem::current_path(here);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, CommandKind::Pref);
  // With no script path to join to, the name stays relative.
  EXPECT_EQ(cmds[0].file, "pre.mm");
}

// An editor's byte-order mark at the head of a file is not part of its first command.
TEST(ParseScript, AByteOrderMarkIsSkipped) {
  // The mark is a literal of its own because a hex escape takes in all the hex digits that follow,
  // and the b of "boot" is one.
  auto cmds = ParseScript(
      "\xEF\xBB\xBF"
      "boot SampleScene\nframes 1\n");
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, CommandKind::Boot);
  EXPECT_EQ(cmds[0].line, 1u);
}
