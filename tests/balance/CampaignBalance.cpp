/*
 * Turns JSON reports into a Campaign, and a Campaign into lines of text about the bounds it
 * leaves. AddReport appends, so calling it once per report pools their sittings; Problems then
 * reads the result without changing it. Problems sums the plays into Stretch totals twice, one
 * level at a time for the first level's own bound and then at the size the bounds ask for, and
 * takes attempts per level, stopped sittings and late investors straight from the sittings.
 */
#include "balance/CampaignBalance.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace balance {

namespace {

// The values arrive as doubles, counts too, so a pattern may hold only floating-point conversions
// such as %.0f. Values the pattern doesn't use are ignored, and text past 255 characters is cut
// off.
std::string Format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
  return buffer;
}

// What the sittings add up to over a stretch of levels.
struct Stretch {
  int first = 0, last = 0;  // levels, both included
  int plays = 0;            // levels reached, over the sittings
  int firstTryWins = 0;
  int attempts = 0;
  double matchSeconds = 0;
  // Counted apart from plays because level 1 is left out of the money mean.
  int moneyPlays = 0;
  double moneyStart = 0;

  // A stretch nobody reached gives 0 rather than a division by zero, so check plays before taking
  // 0 for a real share.
  double FirstTryShare() const { return plays > 0 ? static_cast<double>(firstTryWins) / plays : 0; }
  // The mean is per attempt, not per level: 180 seconds over 3 attempts is a match of 60.
  double MatchMean() const { return attempts > 0 ? matchSeconds / attempts : 0; }
  double MoneyMean() const { return moneyPlays > 0 ? moneyStart / moneyPlays : 0; }
};

// The size must be at least 1, or the first loop never ends. Ten levels in fours give 1-4, 5-8 and
// 9-10, and level 9 lands at index (9 - 1) / 4 = 2.
std::vector<Stretch> Stretches(const Campaign& campaign, int size) {
  std::vector<Stretch> out;
  for (int first = 1; first <= campaign.levels; first += size)
    out.push_back({first, std::min(first + size - 1, campaign.levels)});
  for (const Sitting& sitting : campaign.sittings)
    for (const LevelPlay& play : sitting.levels) {
      // A level outside the campaign would index past the stretches.
      if (play.level < 1 || play.level > campaign.levels) continue;
      Stretch& s = out[static_cast<std::size_t>((play.level - 1) / size)];
      s.plays += 1;
      s.firstTryWins += play.won && play.attempts == 1;
      s.attempts += play.attempts;
      s.matchSeconds += play.matchSeconds;
      // The first level starts with the gift of a new player's money, spent at once on the board.
      if (play.level > 1) {
        s.moneyPlays += 1;
        s.moneyStart += play.moneyStart;
      }
    }
  return out;
}

std::string Name(const Stretch& s) {
  return s.first == s.last ? "level " + std::to_string(s.first)
                           : "levels " + std::to_string(s.first) + "-" + std::to_string(s.last);
}

// The result refers into the object passed in, which must outlive it.
const nlohmann::json& Field(const nlohmann::json& object, const char* key) {
  if (!object.is_object() || !object.contains(key))
    throw std::runtime_error(std::string("the report has no \"") + key + "\"");
  return object.at(key);
}

}  // namespace

void AddReport(Campaign& campaign, const nlohmann::json& report) {
  const int levels = static_cast<int>(Field(report, "levels").size());
  // Zero levels means no report has been added yet, so the first one sets the length.
  if (campaign.levels != 0 && campaign.levels != levels)
    throw std::runtime_error("the reports are of campaigns of different lengths");
  campaign.levels = levels;
  for (const nlohmann::json& each : Field(report, "perSitting")) {
    Sitting sitting;
    sitting.stopped = Field(each, "stopped").get<std::string>();
    for (const nlohmann::json& l : Field(each, "levels"))
      sitting.levels.push_back({Field(l, "level").get<int>(), Field(l, "attempts").get<int>(),
                                Field(l, "won").get<bool>(), Field(l, "moneyStart").get<double>(),
                                Field(l, "matchSeconds").get<double>(), Field(l, "upgrades").get<int>(),
                                Field(l, "areasBought").get<int>()});
    campaign.sittings.push_back(std::move(sitting));
  }
}

std::vector<std::string> Problems(const Campaign& campaign, const Bounds& bounds) {
  std::vector<std::string> out;
  // What follows divides by both counts and takes the first stretch, so neither may be zero.
  if (campaign.sittings.empty() || campaign.levels < 1) return {"no sitting played the campaign"};

  int attempts = 0;
  for (const Sitting& sitting : campaign.sittings) {
    if (!sitting.stopped.empty())
      out.push_back("a sitting did not reach the campaign's end: " + sitting.stopped);
    for (const LevelPlay& play : sitting.levels) attempts += play.attempts;
  }
  // Divides by the levels set out to play, not those reached: 50 attempts by 2 sittings of 10
  // levels make 2.5.
  const double perLevel =
      static_cast<double>(attempts) / static_cast<double>(campaign.sittings.size() * campaign.levels);
  if (perLevel > bounds.attemptsPerLevel)
    out.push_back(Format("%.2f attempts per level, more than %.2f", perLevel, bounds.attemptsPerLevel));

  const Stretch level1 = Stretches(campaign, 1).front();
  if (level1.FirstTryShare() < bounds.firstLevelFirstTry)
    out.push_back(Format("level 1 is won at the first try in %.0f %% of the sittings, less than %.0f %%",
                         100 * level1.FirstTryShare(), 100 * bounds.firstLevelFirstTry));

  const std::vector<Stretch> stretches = Stretches(campaign, std::max(bounds.stretch, 1));
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& s = stretches[i];
    if (s.plays == 0) continue;
    const double share = s.FirstTryShare();
    if (share < bounds.lowestFirstTry)
      out.push_back(Name(s) + Format(" are won at the first try in %.0f %% of the plays, less than %.0f %%",
                                     100 * share, 100 * bounds.lowestFirstTry));
    if (const double match = s.MatchMean(); match < bounds.shortestMatch || match > bounds.longestMatch)
      out.push_back(Name(s) + Format(": a match lasts %.1f s, outside %.0f to %.0f s", match,
                                     bounds.shortestMatch, bounds.longestMatch));
    if (i == 0 || stretches[i - 1].plays == 0) continue;
    const Stretch& before = stretches[i - 1];
    // The fall is in points of share: 0.80 to 0.55 is 0.25. A rise is negative and passes a bound
    // of zero or more.
    if (before.FirstTryShare() - share > bounds.steepestFall)
      out.push_back(Name(s) +
                    Format(": the first-try share falls from %.0f %% to %.0f %%, more than %.0f points",
                           100 * before.FirstTryShare(), 100 * share, 100 * bounds.steepestFall));
    // Equal means count as a problem too. With stretches of one level, level 1 has no money plays,
    // so level 2 has nothing to be compared with.
    if (before.moneyPlays > 0 && s.moneyPlays > 0 && s.MoneyMean() <= before.MoneyMean())
      out.push_back(Name(s) + Format(": money at the start is %.0f, no more than the %.0f before",
                                     s.MoneyMean(), before.MoneyMean()));
  }
  // The campaign gets harder: its end is won at the first try less often than its start.
  if (stretches.size() > 1 && stretches.back().plays > 0 &&
      stretches.back().FirstTryShare() >= stretches.front().FirstTryShare())
    out.push_back(Name(stretches.back()) + Format(" are won at the first try as often as the start (%.0f %%)",
                                                  100 * stretches.back().FirstTryShare()));

  int late = 0;
  for (const Sitting& sitting : campaign.sittings) {
    // Running totals over the sitting; by stays 0 until both goals are met. An upgrade on level 2
    // and areas on levels 1 and 3 give 3.
    int upgrades = 0, areas = 0, by = 0;
    for (const LevelPlay& play : sitting.levels) {
      upgrades += play.upgrades;
      areas += play.areasBought;
      // Two areas start owned and the first bought is the third: the fourth is the second bought.
      if (upgrades >= 1 && areas >= 2) {
        by = play.level;
        break;
      }
    }
    // A sitting that never met both goals counts as late.
    if (by == 0 || by > bounds.investBy) ++late;
  }
  if (late > bounds.lateInvestors)
    out.push_back(
        Format("%.0f of %.0f sittings have their first upgrade and fourth area only after level %.0f", late,
               static_cast<double>(campaign.sittings.size()), bounds.investBy));
  return out;
}

}  // namespace balance
