/*
 * Adds recorded sittings up into one row per level and writes those rows out as JSON, a Markdown
 * table or an SVG chart. Each of the three writers calls PerLevel afresh, so nothing is cached and
 * sittings may be added between calls. The rows hold raw sums; means are taken only on writing, so
 * rounding does not creep into the totals. A level that was planned but not reached keeps a row
 * with zero counts, and each writer has to avoid dividing by that zero.
 */
#include "app/headless/BotReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace headless {

// As in the runner and the snapshot, which a unity build compiles beside this file.
using Json = nlohmann::ordered_json;

namespace {

// Two decimals are plenty for a mean and keep the report readable.
double Round(double x) {
  // Halves go away from zero: 0.125 becomes 12.5, then 13, then 0.13.
  return std::round(x * 100) / 100;
}

// A count of zero gives 0 instead of a division by zero, so the JSON rows of levels nobody reached
// need no special case. Otherwise the mean is already rounded: 7 over 3 is 2.33.
double Mean(double sum, int count) {
  return count > 0 ? Round(sum / count) : 0;
}

// The precision comes from `decimals` through the `*`. A text longer than 63 characters would be
// cut, not written past the buffer.
std::string Fixed(double x, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

// The smallest of 1, 2 or 5 times a power of ten that is at least `x`.
double NiceCeiling(double x) {
  // The logarithm below needs a positive number. Returning 1 also means the chart can divide by
  // its money scale when all the money is zero.
  if (x <= 0) return 1;
  // The power of ten at or below `x`: for 340 it is 100, so the steps tried are 100, 200 and 500,
  // and 500 is returned.
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= x) return step * power;
  // A fallback for when rounding in log10 or pow leaves even ten times the power below `x`.
  return 10 * power;
}

}  // namespace

// Makes the rows in two passes: first an empty one for each planned level, then the sums of the
// runs. A sitting with firstLevel 3 and levelsMeant 2 makes rows 3 and 4 even if it stopped in
// level 3. The map keeps the rows in ascending level order, which the table and the chart rely on.
std::map<int, BotReport::LevelSum> BotReport::PerLevel() const {
  std::map<int, LevelSum> sums;
  // A level a sitting set out to play has a row, even when no sitting got there.
  for (const SittingRun& sitting : sittings_)
    for (int k = 0; k < sitting.levelsMeant; ++k) sums[sitting.firstLevel + k].level = sitting.firstLevel + k;
  for (const SittingRun& sitting : sittings_)
    for (const LevelRun& run : sitting.levels) {
      // Keyed by the run's own level, so a run outside the planned range still gets a row.
      LevelSum& s = sums[run.level];
      s.level = run.level;
      // The first title that is not empty is kept for the row.
      if (s.title.empty()) s.title = run.title;
      // Counts runs, so it equals the number of sittings as long as a sitting holds one run per
      // level.
      s.reached += 1;
      s.won += run.won;
      // A level lost after a single attempt adds nothing here: both the win and the count of one
      // are needed.
      s.firstTryWins += run.won && run.attempts == 1;
      s.attempts += run.attempts;
      s.matchSeconds += run.matchSeconds;
      s.moneyStart += run.moneyStart;
      s.moneyEnd += run.moneyEnd;
      s.eggs += run.eggs;
      s.merges += run.merges;
      s.deployments += run.deployments;
      s.upgrades += run.upgrades;
      s.areasBought += run.areasBought;
      s.highestCreature = std::max(s.highestCreature, run.highestCreature);
      s.highestCreatureSum += run.highestCreature;
      s.misses += run.misses;
    }
  return sums;
}

// The totals are added up from the level rows, while the per-sitting part goes back to the
// recorded runs. The ordered JSON type keeps keys in the order they are written here.
Json BotReport::ToJson() const {
  Json levels = Json::array();
  int matches = 0, wins = 0, deployments = 0, upgrades = 0, areas = 0, eggs = 0, merges = 0, misses = 0;
  int highest = 0;
  double seconds = 0;
  for (const auto& [number, s] : PerLevel()) {
    // A braced list turns into a JSON object only while each entry is a pair that starts with a
    // string. Most means are per sitting, but match seconds are divided by attempts: two sittings
    // with 3 attempts and 90 seconds give an attemptsMean of 1.5 and a matchSecondsMean of 30. The
    // win rate is a fraction, so 2 of 3 gives 0.67.
    levels.push_back({{"level", number},
                      {"title", s.title},
                      {"sittings", s.reached},
                      {"won", s.won},
                      {"firstTryWins", s.firstTryWins},
                      {"firstTryWinRate", Mean(s.firstTryWins, s.reached)},
                      {"attempts", s.attempts},
                      {"attemptsMean", Mean(s.attempts, s.reached)},
                      {"matchSecondsMean", Mean(s.matchSeconds, s.attempts)},
                      {"moneyStartMean", Mean(s.moneyStart, s.reached)},
                      {"moneyEndMean", Mean(s.moneyEnd, s.reached)},
                      {"eggsMean", Mean(s.eggs, s.reached)},
                      {"mergesMean", Mean(s.merges, s.reached)},
                      {"deploymentsMean", Mean(s.deployments, s.reached)},
                      {"upgradesMean", Mean(s.upgrades, s.reached)},
                      {"areasBoughtMean", Mean(s.areasBought, s.reached)},
                      {"highestCreature", s.highestCreature},
                      {"highestCreatureMean", Mean(s.highestCreatureSum, s.reached)},
                      {"misses", s.misses}});
    // Each attempt counts as one match, which is why the losses below are matches minus wins: 3
    // attempts ending in a win are 2 losses.
    matches += s.attempts;
    wins += s.won;
    seconds += s.matchSeconds;
    deployments += s.deployments;
    upgrades += s.upgrades;
    areas += s.areasBought;
    eggs += s.eggs;
    merges += s.merges;
    misses += s.misses;
    highest = std::max(highest, s.highestCreature);
  }
  int finished = 0;
  Json each = Json::array();
  for (const SittingRun& sitting : sittings_) {
    // An empty `stopped` is what marks a sitting as finished.
    finished += sitting.stopped.empty();
    Json played = Json::array();
    for (const LevelRun& run : sitting.levels) {
      played.push_back({{"level", run.level},
                        {"attempts", run.attempts},
                        {"won", run.won},
                        {"moneyStart", run.moneyStart},
                        {"moneyEnd", run.moneyEnd},
                        {"matchSeconds", Round(run.matchSeconds)},
                        {"upgrades", run.upgrades},
                        {"areasBought", run.areasBought}});
      // Has to follow the push above, because played.back() is the entry just added for this run.
      if (settings_.matches) {
        Json lengths = Json::array();
        for (double length : run.matches) lengths.push_back(Round(length));
        played.back()["matches"] = lengths;
      }
    }
    each.push_back({{"seed", sitting.seed}, {"levels", played}, {"stopped", sitting.stopped}});
  }
  Json totals{{"sittings", sittings_.size()},
              {"sittingsFinished", finished},
              {"matches", matches},
              {"wins", wins},
              {"losses", matches - wins},
              {"gameSeconds", Round(seconds)},
              {"eggs", eggs},
              {"merges", merges},
              {"deployments", deployments},
              {"upgrades", upgrades},
              {"areasBought", areas},
              {"highestCreature", highest},
              {"misses", misses}};
  return Json{{"seed", settings_.seed},
              {"sittings", sittings_.size()},
              {"levelsPerSitting", settings_.levels},
              {"maxAttempts", settings_.maxAttempts},
              {"dt", settings_.dt},
              {"levels", levels},
              {"totals", totals},
              {"perSitting", each}};
}

// Writes one row per level, with the first-try wins as a count and a percentage.
std::string BotReport::Markdown() const {
  std::ostringstream out;
  out << "| level | title | sittings | first-try wins | won | attempts (mean) | match s (mean) | money at "
         "start | "
         "money at end | deployments | upgrades | areas bought | top creature |\n"
      << "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& [number, s] : PerLevel()) {
    // The percentage below divides by `reached` directly, so a level nobody reached gets blank
    // cells and skips it.
    if (s.reached == 0) {
      out << "| " << number << " | | 0 | | | | | | | | | | |\n";
      continue;
    }
    // Multiplying by 100.0 first makes the division a floating one: 2 of 3 prints as "67 %".
    out << "| " << number << " | " << s.title << " | " << s.reached << " | " << s.firstTryWins << " ("
        << Fixed(100.0 * s.firstTryWins / s.reached, 0) << " %) | " << s.won << " | "
        << Fixed(Mean(s.attempts, s.reached), 2) << " | " << Fixed(Mean(s.matchSeconds, s.attempts), 1)
        << " | " << Fixed(Mean(s.moneyStart, s.reached), 0) << " | " << Fixed(Mean(s.moneyEnd, s.reached), 0)
        << " | " << Fixed(Mean(s.deployments, s.reached), 1) << " | " << Fixed(Mean(s.upgrades, s.reached), 1)
        << " | " << Fixed(Mean(s.areasBought, s.reached), 1) << " | " << s.highestCreature << " |\n";
  }
  return out.str();
}

// Draws win rates as bars against the left axis and money as a line against the right one. The
// margins leave a plot of 576 by 288, shared out in equal slots, one per level.
std::string BotReport::Svg() const {
  const auto sums = PerLevel();
  const double width = 720, height = 400, left = 64, right = 80, top = 56, bottom = 56;
  const double plotW = width - left - right, plotH = height - top - bottom;
  // At least one slot, so that a report without levels does not divide the width by zero.
  const std::size_t n = std::max<std::size_t>(sums.size(), 1);
  double moneyTop = 0;
  // The scale covers the mean money at both the start and the end of a level, though the line
  // shows only the start.
  for (const auto& [number, s] : sums)
    if (s.reached > 0) moneyTop = std::max({moneyTop, s.moneyStart / s.reached, s.moneyEnd / s.reached});
  moneyTop = NiceCeiling(moneyTop);
  // SVG's y grows downwards, so a share of 1 lands at 56, the top of the plot, and a share of 0 at
  // 344, its base.
  auto y = [&](double share) { return top + plotH * (1 - share); };
  const double slot = plotW / static_cast<double>(n);

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << width / 2
      << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Auto-player: " << sittings_.size()
      << " sittings from seed " << settings_.seed << "</text>\n";
  // Legend.
  svg << "<rect x=\"" << left << "\" y=\"32\" width=\"12\" height=\"12\" fill=\"#9fd49f\"/>"
      << "<text x=\"" << left + 16 << "\" y=\"42\">won at last</text>\n"
      << "<rect x=\"" << left + 110 << "\" y=\"32\" width=\"12\" height=\"12\" fill=\"#2e8b3e\"/>"
      << "<text x=\"" << left + 126 << "\" y=\"42\">won at the first try</text>\n"
      << "<line x1=\"" << left + 260 << "\" y1=\"38\" x2=\"" << left + 280
      << "\" y2=\"38\" stroke=\"#d9822b\" stroke-width=\"2.5\"/>"
      << "<text x=\"" << left + 284 << "\" y=\"42\">money at the level's start (mean)</text>\n";
  // Grid and both axes.
  for (int i = 0; i <= 4; ++i) {
    // One grid line serves both axes: with a money scale of 500, the 25 % line also reads $125.
    const double share = i / 4.0, yy = y(share);
    svg << "<line x1=\"" << left << "\" y1=\"" << yy << "\" x2=\"" << left + plotW << "\" y2=\"" << yy
        << "\" stroke=\"#dddddd\"/>"
        << "<text x=\"" << left - 6 << "\" y=\"" << yy + 4 << "\" text-anchor=\"end\">" << i * 25
        << " %</text>"
        << "<text x=\"" << left + plotW + 6 << "\" y=\"" << yy + 4 << "\" fill=\"#b0651c\">$"
        << Fixed(moneyTop * share, 0) << "</text>\n";
  }
  svg << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(-90 16 " << top + plotH / 2
      << ")\" text-anchor=\"middle\">win rate</text>\n"
      << "<text x=\"" << width - 14 << "\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(90 "
      << width - 14 << ' ' << top + plotH / 2 << ")\" text-anchor=\"middle\" fill=\"#b0651c\">money</text>\n"
      << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 14
      << "\" text-anchor=\"middle\">level</text>\n";
  // Bars, then the money line over them.
  std::ostringstream line;
  // The slot is the row's position, not its level number, so levels 3 and 4 take slots 0 and 1.
  std::size_t i = 0;
  // Whether the previous level gave a point. If not, the next point starts a new stretch of the
  // line with a move.
  bool drawing = false;
  for (const auto& [number, s] : sums) {
    const double x = left + slot * static_cast<double>(i);
    svg << "<text x=\"" << x + slot / 2 << "\" y=\"" << top + plotH + 18 << "\" text-anchor=\"middle\">"
        << number << "</text>\n";
    // Advanced before the check below, so a level that was not reached still takes up its slot.
    ++i;
    if (s.reached == 0) {
      svg << "<text x=\"" << x + slot / 2 << "\" y=\"" << top + plotH - 8
          << "\" text-anchor=\"middle\" fill=\"#888888\">not reached</text>\n";
      // Breaks the money line here instead of joining the levels on either side.
      drawing = false;
      continue;
    }
    // The bar takes the middle 60 % of its slot. The first-try bar is 60 % of that, centred and
    // drawn on top; first-try wins are a subset of wins, so it is never the taller one.
    const double barW = slot * 0.6, barX = x + slot * 0.2;
    const double eventual = static_cast<double>(s.won) / s.reached;
    const double first = static_cast<double>(s.firstTryWins) / s.reached;
    svg << "<rect x=\"" << barX << "\" y=\"" << y(eventual) << "\" width=\"" << barW << "\" height=\""
        << plotH * eventual << "\" fill=\"#9fd49f\"/>"
        << "<rect x=\"" << barX + barW * 0.2 << "\" y=\"" << y(first) << "\" width=\"" << barW * 0.6
        << "\" height=\"" << plotH * first << "\" fill=\"#2e8b3e\"/>\n";
    // NiceCeiling returned at least the largest mean, so the share stays at or below 1 and the
    // point within the plot's top.
    const double mx = x + slot / 2, my = y(s.moneyStart / s.reached / moneyTop);
    line << (drawing ? " L" : " M") << Fixed(mx, 1) << ' ' << Fixed(my, 1);
    drawing = true;
    svg << "<circle cx=\"" << Fixed(mx, 1) << "\" cy=\"" << Fixed(my, 1)
        << "\" r=\"3.5\" fill=\"#d9822b\"/>\n";
  }
  // The path is gathered separately so that it comes after the bars and lies over them. It is left
  // out when no level was reached.
  if (!line.str().empty())
    svg << "<path d=\"" << line.str() << "\" fill=\"none\" stroke=\"#d9822b\" stroke-width=\"2.5\"/>\n";
  svg << "<line x1=\"" << left << "\" y1=\"" << top + plotH << "\" x2=\"" << left + plotW << "\" y2=\""
      << top + plotH << "\" stroke=\"#333333\"/>\n"
      << "</svg>\n";
  return svg.str();
}

}  // namespace headless
