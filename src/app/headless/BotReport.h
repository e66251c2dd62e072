#pragma once
// What the auto-player's sittings add up to, per level and in total: as JSON, as a Markdown table
// and as an SVG picture of the first-try win rate and the money per level.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/AutoPlayer.h"

namespace headless {

class BotReport {
 public:
  struct Settings {
    std::uint64_t seed = 1;
    int levels = 0;
    int maxAttempts = 0;
    double dt = 0;
    bool matches = false;  // each sitting's levels list their matches' seconds
  };

  explicit BotReport(Settings settings) : settings_(settings) {}

  void Add(const SittingRun& sitting) { sittings_.push_back(sitting); }

  nlohmann::ordered_json ToJson() const;
  std::string Markdown() const;
  std::string Svg() const;

 private:
  // One level over every sitting that reached it.
  struct LevelSum {
    int level = 0;
    std::string title;
    int reached = 0;
    int won = 0;
    int firstTryWins = 0;
    int attempts = 0;
    double matchSeconds = 0;
    double moneyStart = 0;
    double moneyEnd = 0;
    int eggs = 0;
    int merges = 0;
    int deployments = 0;
    int upgrades = 0;
    int areasBought = 0;
    int highestCreature = 0;
    double highestCreatureSum = 0;
    int misses = 0;
  };
  std::map<int, LevelSum> PerLevel() const;

  Settings settings_;
  std::vector<SittingRun> sittings_;
};

}  // namespace headless
