// The level record of each buy area: the stored level decides the labels, the egg and the prices;
// an area not owned is left alone; a stored level outside 1..9 is clamped to the nearest one.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/BoardScene.h"
#include "game/screen/SpriteButton.h"
#include "support/CaseName.h"

namespace boardtest {
namespace {

std::string LevelLabel(int level, std::int32_t price) {
  return "LEVEL " + std::to_string(level) + " $" + std::to_string(price);
}
std::string UpgradeLabel(int level, std::int32_t price) {
  return "UPGRADE LEVEL " + std::to_string(level) + " $" + std::to_string(price);
}

// The text a label of a board area has in the default scene, before the game writes to it.
std::string AuthoredText(int area, const std::string& label) {
  std::ifstream in(std::string(MM_ASSETS_DIR) + "/Scenes/SampleScene.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  for (const auto& board : scene.at("objects"))
    if (board.at("name") == "Board")
      for (const auto& a : board.at("children"))
        if (a.at("name") == "Area " + std::to_string(area))
          for (const auto& l : a.at("children"))
            if (l.at("name") == label)
              for (const auto& c : l.at("components"))
                if (c.at("type") == "Text") return c.at("text").get<std::string>();
  return "";
}

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class StoredLevelTest : public BoardTest, public testing::WithParamInterface<int> {};

TEST_P(StoredLevelTest, DecidesTheLabelsTheSlotAndThePrices) {
  const int level = GetParam();
  FinishTutorial();
  prefs.inner.SetInt("state_1", level);
  Boot();
  SetLevelMoney& record = Record(1);
  EXPECT_EQ(record.indexOfRank, 1);
  EXPECT_EQ(record.level, level);
  EXPECT_EQ(record.upgradeLevel, level + 1);
  EXPECT_EQ(record.createLevel, level - 1);
  EXPECT_EQ(record.buyMoney, EggPrice(level - 1));
  EXPECT_EQ(Slot(1).createLevel, level - 1);
  EXPECT_EQ(BuyText(1).text, LevelLabel(level, EggPrice(level - 1)));
  if (level < 9) {
    EXPECT_EQ(record.upgradeMoney, UpgradePrice(level - 1));
    EXPECT_EQ(UpgradeText(1).text, UpgradeLabel(level + 1, UpgradePrice(level - 1)));
  } else {
    EXPECT_EQ(UpgradeText(1).text, "MAX UPGRADE");
  }
  // Reading stores nothing, and the area next to it keeps level 1.
  EXPECT_EQ(prefs.inner.GetInt("state_1"), level);
  EXPECT_FALSE(prefs.HasKey("state_0"));
  EXPECT_EQ(Record(0).level, 1);
  EXPECT_EQ(BuyText(0).text, LevelLabel(1, EggPrice(0)));

  // The egg sold there is of the area's level, at the area's price.
  Match().moneyValue = EggPrice(level - 1);
  Board().buyButton(1);
  ASSERT_NE(Piece(1), nullptr);
  EXPECT_EQ(Piece(1)->zorbitData.level, level);
  EXPECT_EQ(Match().moneyValue, 0);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevelTest, testing::Range(1, 10), support::CaseName());

TEST_F(BoardTest, AnAreaNotOwnedKeepsItsLabelsPricesAndSlotUntouched) {
  FinishTutorial();
  prefs.inner.SetInt("state_2", 4);  // the offered area
  prefs.inner.SetInt("state_5", 6);  // a hidden one
  Boot();
  SetLevelMoney& offered = Record(2);
  EXPECT_EQ(offered.level, 4);  // read, and nothing more
  EXPECT_EQ(offered.upgradeLevel, 0);
  EXPECT_EQ(offered.createLevel, 0);
  EXPECT_EQ(offered.buyMoney, 0);
  EXPECT_EQ(offered.upgradeMoney, 0);
  EXPECT_EQ(Slot(2).createLevel, 0);
  EXPECT_EQ(BuyText(2).text, "BUY AREA $" + std::to_string(AreaPrice(0)));
  // As the content authors them, not derived from the test's prices.
  ASSERT_NE(AuthoredText(2, "Upgrade Text"), "");
  EXPECT_NE(AuthoredText(2, "Upgrade Text"), UpgradeLabel(2, UpgradePrice(0)));
  EXPECT_NE(AuthoredText(5, "Level Text"), LevelLabel(1, EggPrice(0)));
  EXPECT_EQ(UpgradeText(2).text, AuthoredText(2, "Upgrade Text"));
  EXPECT_EQ(BuyText(5).text, AuthoredText(5, "Level Text"));
  EXPECT_EQ(UpgradeText(5).text, AuthoredText(5, "Upgrade Text"));
  EXPECT_EQ(Slot(5).createLevel, 0);
  EXPECT_EQ(Record(5).buyMoney, 0);

  // Offered later, an area is read when it appears, and still not derived.
  prefs.inner.SetInt("state_3", 7);
  Match().moneyValue = AreaPrice(0);
  Board().buyUIBUtton(2);
  Frames(1);
  EXPECT_EQ(Record(3).level, 7);
  EXPECT_EQ(Record(3).buyMoney, 0);
  EXPECT_EQ(Slot(3).createLevel, 0);
  EXPECT_EQ(BuyText(3).text, "BUY AREA $" + std::to_string(AreaPrice(1)));
  EXPECT_EQ(prefs.GetInt("state_3"), 7);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(BoardTest, AnAreaBoughtDuringPlayIsNotDerivedUntilItsFirstUpgrade) {
  FinishTutorial();
  Boot();
  Match().moneyValue = 100'000;
  Board().buyUIBUtton(2);
  ASSERT_TRUE(AreaHolder(2).isEnable);
  EXPECT_EQ(BuyText(2).text, LevelLabel(1, EggPrice(0)));
  // The price of the first upgrade, as the table has it (the test's own, not the authored label's).
  EXPECT_EQ(UpgradeText(2).text, "UPGRADE LEVEL 2 $" + std::to_string(UpgradePrice(0)));
  EXPECT_EQ(Record(2).upgradeLevel, 0);

  Board().OpenButton(nullptr);
  Board().SetBuyLevel(2);
  EXPECT_EQ(Record(2).level, 2);
  EXPECT_EQ(prefs.GetInt("state_2"), 2);
  EXPECT_EQ(Slot(2).createLevel, 1);
  EXPECT_EQ(BuyText(2).text, LevelLabel(2, EggPrice(1)));
  EXPECT_EQ(UpgradeText(2).text, UpgradeLabel(3, UpgradePrice(1)));
  EXPECT_EQ(Match().moneyValue, 100'000 - AreaPrice(0) - UpgradePrice(0));
}

TEST_F(BoardTest, UpgradingFromEightToNineShowsMaxUpgradeAndKeepsTheLastUpgradePrice) {
  FinishTutorial();
  prefs.inner.SetInt("state_0", 8);
  Boot();
  ASSERT_EQ(Record(0).upgradeMoney, UpgradePrice(7));
  Match().moneyValue = UpgradePrice(7);
  Board().OpenButton(nullptr);
  Board().SetBuyLevel(0);

  SetLevelMoney& record = Record(0);
  EXPECT_EQ(Match().moneyValue, 0);
  EXPECT_EQ(prefs.GetInt("money", -1), 0);
  EXPECT_EQ(prefs.GetInt("state_0"), 9);
  EXPECT_EQ(record.level, 9);
  EXPECT_EQ(record.upgradeLevel, 10);
  EXPECT_EQ(record.createLevel, 8);
  EXPECT_EQ(Slot(0).createLevel, 8);
  EXPECT_EQ(record.buyMoney, EggPrice(8));
  EXPECT_EQ(record.upgradeMoney, UpgradePrice(7));  // nothing further to price
  EXPECT_EQ(BuyText(0).text, LevelLabel(9, EggPrice(8)));
  EXPECT_EQ(UpgradeText(0).text, "MAX UPGRADE");
  EXPECT_TRUE(Contains(log.infos(), "10"));
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(BoardTest, SaveLevelItselfChecksNothing) {
  FinishTutorial();
  Boot();
  Match().moneyValue = 0;
  ASSERT_FALSE(Board().isUpgrading);
  Record(1).SaveLevel();
  EXPECT_EQ(Record(1).level, 2);
  EXPECT_EQ(prefs.GetInt("state_1"), 2);
  EXPECT_EQ(Slot(1).createLevel, 1);
  EXPECT_EQ(BuyText(1).text, LevelLabel(2, EggPrice(1)));
  EXPECT_EQ(Match().moneyValue, 0);
  EXPECT_FALSE(prefs.HasKey("money"));
}

class BadStoredLevelTest : public BoardTest, public testing::WithParamInterface<int> {};

// A stored level outside 1..9 is clamped to the nearest one, reported in one log line and stored
// so; the other areas come up as stored and the board still works.
TEST_P(BadStoredLevelTest, IsClampedToTheNearestLevelWithALogLine) {
  const int sound = std::clamp(GetParam(), 1, 9);
  FinishTutorial();
  prefs.inner.SetInt("state_0", GetParam());
  Boot();
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  std::size_t reports = 0;
  for (const auto& line : log.infos()) reports += line.find("state_0") != std::string::npos;
  EXPECT_EQ(reports, 1u);
  EXPECT_EQ(BuyText(1).text, LevelLabel(1, EggPrice(0)));
  EXPECT_EQ(Slot(0).createLevel, sound - 1);
  EXPECT_EQ(prefs.GetInt("state_0"), sound);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheTables, BadStoredLevelTest, testing::Values(42, 10, 0, -3),
                         support::CaseName());

}  // namespace
}  // namespace boardtest
