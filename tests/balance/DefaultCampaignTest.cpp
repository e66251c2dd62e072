// What the default campaign promises in its files, whoever plays it: enough levels, each with a
// name of its own and a title made of its number or its name, a first level of the weakest enemies
// only, enemies that get tougher along the campaign, and bonus levels that are easier and pay more.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

Json Read(const std::string& name) {
  std::ifstream in(std::string(MM_ASSETS_DIR) + "/" + name + ".json");
  if (!in) throw std::runtime_error("no content file " + name);
  return Json::parse(in);
}

const Json& Named(const Json& children, const std::string& name) {
  for (const Json& c : children)
    if (c.at("name") == name) return c;
  throw std::runtime_error("no object " + name);
}

const Json& Component(const Json& object, const std::string& type) {
  for (const Json& c : object.at("components"))
    if (c.at("type") == type) return c;
  throw std::runtime_error("no " + type + " on " + object.at("name").get<std::string>());
}

struct Level {
  std::string kind, name;
  std::vector<std::vector<int>> weights;    // per road, from creature level 1 up
  std::vector<std::pair<int, int>> delays;  // per road: the shortest and the longest wait
  std::vector<double> rises;                // per road: the levels its mix climbs over the wave
  std::vector<int> waves;                   // per road: the enemies of its wave, 0: no end

  // The mean enemy level of a road's mix moved `rise` levels up, none past its strongest.
  static double MeanOf(const std::vector<int>& road, double rise) {
    int top = 0;
    for (std::size_t k = 0; k < road.size(); ++k)
      if (road[k] > 0) top = static_cast<int>(k + 1);
    double sum = 0;
    for (std::size_t k = 0; k < road.size(); ++k)
      sum += std::min(static_cast<double>(k + 1) + rise, static_cast<double>(top)) * road[k] / 100.0;
    return sum;
  }
  // Over each road's whole wave: a rising wave's later enemies count at their climb.
  double MeanEnemy() const {
    double sum = 0;
    for (std::size_t r = 0; r < weights.size(); ++r) {
      const int n = waves[r];
      if (n < 2 || rises[r] <= 0) {
        sum += MeanOf(weights[r], 0);
        continue;
      }
      double road = 0;
      for (int k = 0; k < n; ++k) road += MeanOf(weights[r], rises[r] * k / (n - 1));
      sum += road / n;
    }
    return sum / static_cast<double>(weights.size());
  }
  int Strongest() const {
    int top = 0;
    for (const auto& road : weights)
      for (std::size_t k = 0; k < road.size(); ++k)
        if (road[k] > 0) top = std::max(top, static_cast<int>(k + 1));
    return top;
  }
  double MeanDelay() const {
    double sum = 0;
    for (const auto& [low, high] : delays) sum += (low + high - 1) / 2.0;  // the longest is left out
    return sum / static_cast<double>(delays.size());
  }
};

std::vector<Level> CampaignLevels() {
  std::vector<Level> out;
  const Json settings = Read("Level Settings");
  for (const Json& ref : settings.at("Levels")) {
    const Json data = Read(ref.at("asset").get<std::string>());
    Level level;
    level.kind = data.at("levelNameType").get<std::string>();
    level.name = data.at("levelName").get<std::string>();
    const Json world = Read(data.at("templateObject").at("asset").get<std::string>()).at("object");
    for (const Json& road :
         Component(Named(world.at("children"), "Enemies"), "EnemySpawner").at("enemysRoad")) {
      level.weights.push_back(road.at("zorbitSpawnRate").get<std::vector<int>>());
      level.rises.push_back(road.value("waveRise", 0.0));
    }
    for (const Json& road : Named(world.at("children"), "Battle").at("children")) {
      const Json& spawn = Component(road, "StartSpawn");
      level.delays.emplace_back(spawn.at("minSpawnTimer").get<int>(), spawn.at("maxSpawnTimer").get<int>());
      level.waves.push_back(spawn.value("waveSize", 0));
    }
    out.push_back(level);
  }
  return out;
}

TEST(DefaultCampaign, TwentyLevelsAtLeastEachWithANameOfItsOwn) {
  const std::vector<Level> levels = CampaignLevels();
  EXPECT_GE(levels.size(), 20u);
  std::set<std::string> names;
  for (const Level& l : levels) {
    EXPECT_FALSE(l.name.empty());
    EXPECT_TRUE(names.insert(l.name).second) << l.name << " names two levels";
    // A numbered level shows "Level N" and a bonus level its name alone.
    EXPECT_TRUE(l.kind == "Id" || l.kind == "Bonus") << l.name << " is a " << l.kind << " level";
  }
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front().kind, "Id") << "the campaign starts with a numbered level";
}

TEST(DefaultCampaign, EveryRoadDrawsFromWeightsOfAHundred) {
  for (const Level& l : CampaignLevels()) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(l.weights.size(), 3u);
    ASSERT_EQ(l.delays.size(), 3u);
    for (const auto& road : l.weights) {
      int sum = 0;
      for (int w : road) {
        EXPECT_GE(w, 0);
        sum += w;
      }
      EXPECT_EQ(sum, 100);
    }
    for (const auto& [low, high] : l.delays) {
      EXPECT_GE(low, 1);
      EXPECT_LT(low, high) << "the longest wait is left out of the draw";
    }
  }
}

TEST(DefaultCampaign, TheFirstLevelMeetsOnlyTheWeakestEnemies) {
  const std::vector<Level> levels = CampaignLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front().Strongest(), 1);
}

TEST(DefaultCampaign, EnemiesGetTougherAlongTheCampaign) {
  // The strongest enemy of a numbered level is never weaker than the one before; the levels
  // between two bonus levels meet stronger enemies, on average, than those before the first of
  // them; and the last numbered levels spawn at least as fast as the first.
  const std::vector<Level> levels = CampaignLevels();
  int strongest = 0;
  std::vector<std::vector<double>> parts(1);
  std::vector<double> delays;
  for (const Level& l : levels) {
    if (l.kind == "Bonus") {
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    EXPECT_GE(l.Strongest(), strongest) << l.name;
    strongest = std::max(strongest, l.Strongest());
    parts.back().push_back(l.MeanEnemy());
    delays.push_back(l.MeanDelay());
  }
  if (parts.back().empty()) parts.pop_back();
  ASSERT_GE(parts.size(), 3u) << "bonus levels split the campaign into parts";
  double before = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    double mean = 0;
    for (double m : parts[i]) mean += m;
    mean /= static_cast<double>(parts[i].size());
    EXPECT_GT(mean, before) << "part " << i + 1;
    before = mean;
  }
  EXPECT_GT(strongest, 3);
  ASSERT_FALSE(delays.empty());
  EXPECT_LT(delays.back(), delays.front());
}

TEST(DefaultCampaign, ABonusLevelIsEasierThanTheLevelBeforeAndHasMoreToDefeat) {
  const std::vector<Level> levels = CampaignLevels();
  int bonuses = 0;
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i].kind != "Bonus") continue;
    ++bonuses;
    SCOPED_TRACE(levels[i].name);
    EXPECT_LT(levels[i].MeanEnemy(), levels[i - 1].MeanEnemy());
    EXPECT_LE(levels[i].Strongest(), levels[i - 1].Strongest());
    EXPECT_LT(levels[i].MeanDelay(), levels[i - 1].MeanDelay());
  }
  EXPECT_GE(bonuses, 2);
}

}  // namespace
