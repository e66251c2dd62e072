// The balance check on made-up campaigns: one that keeps every bound passes, and each way of
// leaving a bound is named.

#include "balance/CampaignBalance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using balance::Bounds;
using balance::Campaign;
using balance::LevelPlay;

// With ten sittings, one lost first try costs a level ten points of its first-try share and a
// stretch of two levels five points, which keeps the expected percentages whole.
constexpr int kSittings = 10;
constexpr int kLevels = 8;

// Ten sittings of eight levels, pooled two at a time: every level won, later ones more often at a
// second try (100, 90, 80, 70 % at the first), a minute a match, money that grows, and the first
// upgrade and fourth area bought in level 1.
Campaign Balanced() {
  Campaign c;
  c.levels = kLevels;
  // Entry i is how many sittings need a second try at level i + 1. Level 7 has 3, so sittings 0 to
  // 2 take two attempts and seven of ten win at first.
  const int secondTries[kLevels] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int s = 0; s < kSittings; ++s) {
    balance::Sitting sitting;
    for (int level = 1; level <= kLevels; ++level) {
      LevelPlay play;
      play.level = level;
      play.won = true;
      play.attempts = s < secondTries[level - 1] ? 2 : 1;
      play.moneyStart = 100 + 50 * level;
      // The seconds cover all attempts at the level, so a level won at the second try carries 120
      // and still averages 60 a match.
      play.matchSeconds = 60 * play.attempts;
      play.upgrades = level == 1 ? 1 : 0;
      // Two areas bought make the fourth area, so a sitting that buys just one counts as never
      // having it.
      play.areasBought = level == 1 ? 2 : 0;
      sitting.levels.push_back(play);
    }
    c.sittings.push_back(sitting);
  }
  return c;
}

// Only the stretch differs from the defaults, so the numbers in the cases below are measured
// against the header's own limits.
Bounds Pooled() {
  Bounds b;
  b.stretch = 2;
  return b;
}

// The sitting counts from 0 and the level from 1. The reference points into the campaign, so
// assigning through it edits the campaign in place; an index out of range throws.
LevelPlay& Play(Campaign& c, int sitting, int level) {
  return c.sittings.at(static_cast<std::size_t>(sitting)).levels.at(static_cast<std::size_t>(level - 1));
}

// Applies the change to the levels from first to last, both included, in every sitting.
void ForLevels(Campaign& c, int first, int last, const std::function<void(LevelPlay&)>& change) {
  for (auto& sitting : c.sittings)
    for (LevelPlay& play : sitting.levels)
      if (play.level >= first && play.level <= last) change(play);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(CampaignBalance, ABalancedCampaignKeepsEveryBound) {
  const std::vector<std::string> problems = balance::Problems(Balanced(), Pooled());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(CampaignBalance, EachBoundLeftIsNamed) {
  struct Case {
    const char* what;
    std::function<void(Campaign&)> change;
    const char* named;  // a part of the problem's line
  };
  // Each change starts from a fresh balanced campaign and may break further bounds as well, so
  // only the named line is looked for. Three more attempts everywhere, for example, lift the mean
  // from 1.15 to 4.15 but also leave no first-try wins.
  const std::vector<Case> cases = {
      {"a sitting that gave up", [](Campaign& c) { c.sittings[0].stopped = "level 5 lost 10 times"; },
       "did not reach the campaign's end: level 5 lost 10 times"},
      {"too many attempts", [](Campaign& c) { ForLevels(c, 1, 8, [](LevelPlay& p) { p.attempts += 3; }); },
       "attempts per level, more than 3.00"},
      {"level 1 lost at first by two sittings",
       [](Campaign& c) { Play(c, 0, 1).attempts = Play(c, 1, 1).attempts = 2; },
       "level 1 is won at the first try in 80 %"},
      {"the end too hard",
       [](Campaign& c) {
         // Eight of ten sittings need a second try at both levels, which leaves 20 %, under the 35
         // % floor.
         for (int s = 0; s < 8; ++s) Play(c, s, 7).attempts = Play(c, s, 8).attempts = 2;
       },
       "levels 7-8 are won at the first try in 20 %"},
      {"a steep step",
       [](Campaign& c) {
         // Four second tries leave 60 % after the 90 % of levels 3-4, a fall of 30 points where 20
         // are allowed.
         for (int s = 0; s < 4; ++s) Play(c, s, 5).attempts = Play(c, s, 6).attempts = 2;
       },
       "levels 5-6: the first-try share falls from 90 % to 60 %"},
      {"short matches", [](Campaign& c) { ForLevels(c, 3, 4, [](LevelPlay& p) { p.matchSeconds = 30; }); },
       "levels 3-4: a match lasts"},
      {"long matches", [](Campaign& c) { ForLevels(c, 7, 8, [](LevelPlay& p) { p.matchSeconds *= 3; }); },
       "levels 7-8: a match lasts"},
      {"money that stops growing",
       [](Campaign& c) { ForLevels(c, 5, 6, [](LevelPlay& p) { p.moneyStart = 200; }); },
       "levels 5-6: money at the start is 200"},
      {"a late first upgrade",
       [](Campaign& c) {
         // Moving the upgrade from level 1 to level 5 puts it one level past the default limit of
         // 4, while the areas stay early.
         Play(c, 3, 1).upgrades = 0;
         Play(c, 3, 5).upgrades = 1;
       },
       "1 of 10 sittings have their first upgrade and fourth area only after level 4"},
      {"a fourth area never bought", [](Campaign& c) { Play(c, 2, 1).areasBought = 1; },
       "1 of 10 sittings have their first upgrade and fourth area only after level 4"},
      {"an end as easy as the start",
       [](Campaign& c) { ForLevels(c, 1, 8, [](LevelPlay& p) { p.attempts = 1; }); },
       "levels 7-8 are won at the first try as often as the start"},
      {"a level never won at the first try, however many tries",
       [](Campaign& c) { ForLevels(c, 4, 4, [](LevelPlay& p) { p.won = false; }); },
       "levels 3-4: the first-try share falls from 100 % to 45 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Campaign campaign = Balanced();
    c.change(campaign);
    const std::vector<std::string> problems = balance::Problems(campaign, Pooled());
    EXPECT_NE(Joined(problems).find(c.named), std::string::npos) << Joined(problems);
  }
}

TEST(CampaignBalance, LoosenedBoundsLetAFewSittingsOutOfLine) {
  Campaign campaign = Balanced();
  // One sitting in ten now loses level 1 at first, a share of exactly 90 %: enough for the
  // loosened bound, too low for the default 95 %.
  Play(campaign, 0, 1).attempts = 2;
  // This sitting never upgrades at all, so it counts as one late investor, the number the loosened
  // bounds allow.
  Play(campaign, 3, 1).upgrades = 0;
  Bounds loose = Pooled();
  loose.firstLevelFirstTry = 0.9;
  loose.lateInvestors = 1;
  EXPECT_TRUE(balance::Problems(campaign, loose).empty()) << Joined(balance::Problems(campaign, loose));
  EXPECT_EQ(balance::Problems(campaign, Pooled()).size(), 2u)
      << Joined(balance::Problems(campaign, Pooled()));
}

TEST(CampaignBalance, ReportsOfSeveralRunsArePooled) {
  const auto report = nlohmann::json::parse(R"({
    "levels": [{"level": 1}, {"level": 2}],
    "perSitting": [{"seed": 7, "stopped": "", "levels": [
      {"level": 1, "attempts": 1, "won": true, "moneyStart": 310, "moneyEnd": 200, "matchSeconds": 55.5,
       "upgrades": 1, "areasBought": 2},
      {"level": 2, "attempts": 3, "won": true, "moneyStart": 200, "moneyEnd": 260, "matchSeconds": 150,
       "upgrades": 0, "areasBought": 0}]}]})");
  Campaign campaign;
  balance::AddReport(campaign, report);
  // Adding the same report twice must append its sitting again, since nothing is merged by seed.
  balance::AddReport(campaign, report);
  ASSERT_EQ(campaign.levels, 2);
  ASSERT_EQ(campaign.sittings.size(), 2u);
  const LevelPlay& second = campaign.sittings[1].levels.at(1);
  EXPECT_EQ(second.level, 2);
  EXPECT_EQ(second.attempts, 3);
  EXPECT_TRUE(second.won);
  EXPECT_EQ(second.moneyStart, 200);
  EXPECT_EQ(second.matchSeconds, 150);
  EXPECT_EQ(campaign.sittings[0].levels.at(0).areasBought, 2);

  auto shorter = report;
  shorter["levels"].erase(1);
  EXPECT_THROW(balance::AddReport(campaign, shorter), std::runtime_error) << "a campaign of another length";
  auto broken = report;
  // The JSON library's own exceptions are not runtime errors, so a missing field has to surface as
  // the type the header promises. The fresh campaign keeps the length check from being what
  // throws.
  broken["perSitting"][0]["levels"][0].erase("upgrades");
  Campaign other;
  EXPECT_THROW(balance::AddReport(other, broken), std::runtime_error);
  // An empty result means balanced, so a campaign without sittings has to give a line of its own.
  EXPECT_EQ(balance::Problems(Campaign{}, Bounds{}),
            std::vector<std::string>{"no sitting played the campaign"});
}

}  // namespace
