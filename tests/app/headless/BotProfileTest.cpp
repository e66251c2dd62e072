/*
 * Checks the settings that make the bot play like one kind of player or another, both the built-in
 * profiles and those read from text. A named profile is the starting point, and ReadProfile lays a
 * file of key = value lines over it. Reading is all or nothing: a faulty line is reported with its
 * file and line number, and the profile passed in stays as it was.
 */
#include "app/headless/BotProfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using headless::BotProfile;
using headless::NamedProfile;
using headless::ReadProfile;

TEST(BotProfile, TheNamedProfiles) {
  const BotProfile sharp = *NamedProfile("sharp");
  // The quick player the auto-player always was.
  EXPECT_TRUE(sharp.Watches());
  EXPECT_EQ(sharp.move.from, 0.2);
  EXPECT_EQ(sharp.move.to, 0.45);
  EXPECT_EQ(sharp.unmergedSend, 0);
  EXPECT_TRUE(sharp.knobs.upgradesOnOwn);
  EXPECT_FALSE(sharp.knobs.followHints);

  const BotProfile casual = *NamedProfile("casual");
  EXPECT_FALSE(casual.Watches());
  EXPECT_GE(casual.lookAway.from, 2);
  EXPECT_LE(casual.lookAway.to, 3);
  EXPECT_GT(casual.unmergedSend, 0);
  EXPECT_FALSE(casual.knobs.upgradesOnOwn);
  EXPECT_FALSE(casual.knobs.upgradesUntaught);
  EXPECT_TRUE(casual.knobs.followHints);
  EXPECT_TRUE(casual.knobs.followLessons);

  EXPECT_EQ(NamedProfile("hoarder")->knobs.sendAbove, 2);
  // Names are matched with their case, and an unknown one gives no value instead of a default
  // profile.
  EXPECT_FALSE(NamedProfile("Sharp").has_value());
}

TEST(BotProfile, AFileChangesTheKnobsItNames) {
  // The text also holds a comment line, a comment after a value and a blank line, none of which
  // may disturb the reading.
  std::istringstream in(
      "# a slower sharp player\n"
      "name = slow\n"
      "move = 0.5 1   # seconds\n"
      "\n"
      "lookAway = 1.5 2\n"
      "movesPerGlance = 3\n"
      "unmergedSend = 0.25\n"
      "followHints = true\n"
      "sendAbove = 1\n"
      "urgentRatio = 0.5\n");
  BotProfile p = *NamedProfile("sharp");
  std::ostringstream errors;
  ASSERT_TRUE(ReadProfile(in, "slow.profile", p, errors)) << errors.str();
  EXPECT_EQ(p.name, "slow");
  EXPECT_EQ(p.move.from, 0.5);
  EXPECT_EQ(p.move.to, 1);
  EXPECT_EQ(p.lookAway.from, 1.5);
  EXPECT_EQ(p.movesPerGlance, 3);
  EXPECT_EQ(p.unmergedSend, 0.25);
  EXPECT_TRUE(p.knobs.followHints);
  EXPECT_EQ(p.knobs.sendAbove, 1);
  EXPECT_FLOAT_EQ(p.knobs.urgentRatio, 0.5f);
  // The file has no click line, so the value is still the sharp profile's.
  EXPECT_EQ(p.click.from, 0.1) << "what the file does not name stays";
}

TEST(BotProfile, AFaultyLineIsNamedAndChangesNothing) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"speed = 2", "no such key \"speed\""},
      {"move 0.2 0.4", "expects key = value"},
      {"move = 0.4", "move expects two numbers"},
      {"move = 0.5 0.2", "move expects 0 <= shortest <= longest"},
      {"unmergedSend = 1.5", "unmergedSend expects a number from 0 to 1"},
      {"unmergedSend = often", "unmergedSend expects a number"},
      {"movesPerGlance = 2.5", "movesPerGlance expects a whole number"},
      {"movesPerGlance = 0", "movesPerGlance expects a number from 1 to 100"},
      {"followHints = yes", "followHints expects true or false"},
      {"name =", "name expects a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(std::string("unmergedSend = 0.5\n") + c.line + "\n");
    BotProfile p = *NamedProfile("sharp");
    std::ostringstream errors;
    EXPECT_FALSE(ReadProfile(in, "bad.profile", p, errors));
    EXPECT_NE(errors.str().find(std::string("bad.profile:2: ") + c.says), std::string::npos) << errors.str();
    EXPECT_EQ(p.unmergedSend, 0) << "the good line before is not kept either";
  }
}

}  // namespace
