#pragma once
// Whether the auto-player's sittings of a campaign stay inside the bounds a balanced campaign keeps:
// the first level won at the first try, first-try wins that fall gently and never too low, matches
// of a fair length, money at the start of a level that grows, an early first upgrade and fourth
// area, and a campaign finished within a few attempts per level. It reads the sittings of one or
// more reports of `mergemarch-headless --bot --report`, so a few sittings from different seeds can
// be pooled; with few sittings the levels are pooled too, a stretch of them at a time.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace balance {

struct Bounds {
  int stretch = 1;  // levels pooled for each share, mean and step below
  double firstLevelFirstTry = 0.95;
  double lowestFirstTry = 0.35;  // of any stretch
  double steepestFall = 0.20;    // of the first-try share from one stretch to the next
  double shortestMatch = 40;     // game seconds, the mean of a stretch
  double longestMatch = 150;
  double attemptsPerLevel = 3;  // the mean over the sittings and levels
  int investBy = 4;             // the level by which a sitting has its first upgrade and fourth area
  int lateInvestors = 0;        // sittings allowed to invest later than that
};

// One level of one sitting, as the report's per-sitting list gives it.
struct LevelPlay {
  int level = 0;
  int attempts = 0;
  bool won = false;
  double moneyStart = 0;
  double matchSeconds = 0;
  int upgrades = 0;
  int areasBought = 0;
};

struct Sitting {
  std::vector<LevelPlay> levels;
  std::string stopped;  // empty when it played every level
};

struct Campaign {
  int levels = 0;  // the levels each sitting set out to play
  std::vector<Sitting> sittings;
};

// Adds the sittings of one report; throws std::runtime_error when the report lacks what is read.
void AddReport(Campaign& campaign, const nlohmann::json& report);

// Each bound the campaign leaves, as a line that names the stretch and the numbers; empty when it
// keeps them all.
std::vector<std::string> Problems(const Campaign& campaign, const Bounds& bounds);

}  // namespace balance
