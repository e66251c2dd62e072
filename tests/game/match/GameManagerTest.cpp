/*
 * Checks how the match manager loads, shows, changes and stores the player's money, and how the
 * HUD's holder gets the match prize from the stored level number. BuildMatch creates the level and
 * HUD in one batch, and closing the batch runs the set-up, so money and its label can be checked
 * at once, while the prize is checked after a frame. A balance that the set-up should find must
 * therefore be in prefs before BuildMatch is called. The HUD and prefs outlive a level, which is
 * how NewLevel can bring a second manager that carries the money on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/ui/MatchHooks.h"
#include "game/GameScene.h"
#include "game/hud/Holder.h"
#include "game/match/GameManager.h"
#include "support/CaseName.h"

namespace gametest {
namespace {

using Vandrel::Core::PrefsBrain;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A level holding the match manager, the HUD and the progress manager. The level comes first in
// creation order, so its set-up relies on the batch to find the HUD.
class MatchTest : public GameTest {
 protected:
  // `beforeClose` runs inside the batch, where the scene may still override field defaults.
  void BuildMatch(const std::function<void()>& beforeClose = {}) {
    // Holds back the set-up until the HUD exists and its fields are wired; the manager's set-up
    // writes the balance to the holder's label.
    world->BeginBatch();
    // NewLevel opens and closes a batch of its own inside this one. The set-up still waits for the
    // outer EndBatch, or overrides made in beforeClose would come too late.
    NewLevel();
    Object("PrefsBrain")->AddComponent<PrefsBrain>();
    engine::GameObject* hud = Object("HUD");
    holder = hud->AddComponent<Holder>();
    moneyLabel = Object("Money Text", hud)->AddComponent<engine::Text>();
    levelDisplay = Object("Level Display", hud);
    moneyDisplay = Object("Money Display", hud);
    roundMoney = Object("Round Money", hud)->AddComponent<engine::Text>();
    roundMoneyLose = Object("Round Money Lose", hud)->AddComponent<engine::Text>();
    holder->moneyText = moneyLabel;
    holder->defaultLevel = levelDisplay;
    holder->defaultMoney = moneyDisplay;
    holder->roundMoney = roundMoney;
    holder->roundMoneyLoseTxt = roundMoneyLose;
    // Runs last, when manager and holder are already assigned, so the callback may use both.
    if (beforeClose) beforeClose();
    world->EndBatch();
  }

  // A level object of its own with a match manager in it, as each level's copy brings one.
  void NewLevel() {
    // Called on its own, this batch is the outermost one, so the new manager is set up by the time
    // NewLevel returns.
    world->BeginBatch();
    level = Object("Level");
    manager = Object("GameManager", level)->AddComponent<GameManager>();
    world->EndBatch();
  }

  // The world owns these objects. NewLevel overwrites level and manager, so a test must destroy
  // the old level before calling it again or lose its pointer.
  engine::GameObject* level = nullptr;
  GameManager* manager = nullptr;
  Holder* holder = nullptr;
  engine::Text* moneyLabel = nullptr;
  engine::GameObject* levelDisplay = nullptr;
  engine::GameObject* moneyDisplay = nullptr;
  engine::Text* roundMoney = nullptr;
  engine::Text* roundMoneyLose = nullptr;
};

TEST_F(MatchTest, FirstRunShowsTheStartingBalanceAndStoresNothingUntilTheFirstChange) {
  BuildMatch();
  EXPECT_EQ(manager->moneyValue, 310);
  EXPECT_EQ(moneyLabel->text, "310");
  EXPECT_EQ(manager->moneyText.Get(), moneyLabel);
  // Running frames must not store the starting balance either; only a change writes the key.
  Frames(3);
  EXPECT_FALSE(prefs.HasKey("money"));
  EXPECT_TRUE(prefs.All().empty());

  manager->changeMoney(10);
  EXPECT_EQ(manager->moneyValue, 320);
  EXPECT_EQ(moneyLabel->text, "320");
  // The fallback of -1 cannot be mistaken for the expected balance, so a missing key fails the
  // check.
  EXPECT_EQ(prefs.GetInt("money", -1), 320);

  manager->changeMoney(-20);
  EXPECT_EQ(manager->moneyValue, 300);
  EXPECT_EQ(moneyLabel->text, "300");
  EXPECT_EQ(prefs.GetInt("money", -1), 300);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(MatchTest, TheSceneMayOverrideTheStartingBalance) {
  // The override is made before the batch closes, because the set-up reads the starting balance
  // then.
  BuildMatch([&] { manager->startMoneey = 1000; });
  EXPECT_EQ(manager->moneyValue, 1000);
  EXPECT_EQ(moneyLabel->text, "1000");
  EXPECT_FALSE(prefs.HasKey("money"));
}

TEST_F(MatchTest, AStoredBalanceWinsOverTheStartingBalance) {
  // Zero is a real balance: a player who has spent everything must not be given the starting money
  // again.
  prefs.SetInt("money", 0);
  BuildMatch([&] { manager->startMoneey = 1000; });
  EXPECT_EQ(manager->moneyValue, 0);
  EXPECT_EQ(moneyLabel->text, "0");
}

struct StoredCase {
  std::int32_t stored;
  const char* shown;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << "stored " << c.stored; }
};

class StoredBalanceTest : public MatchTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredBalanceTest, IsShownInPlainDecimalDigits) {
  prefs.SetInt("money", GetParam().stored);
  BuildMatch();
  EXPECT_EQ(manager->moneyValue, GetParam().stored);
  EXPECT_EQ(moneyLabel->text, GetParam().shown);
  EXPECT_EQ(prefs.GetInt("money"), GetParam().stored);  // reading leaves the store as it was
}

// Covers zero, a negative, a number long enough to show digit grouping, and both ends of the
// range, where the minimum has no positive counterpart.
INSTANTIATE_TEST_SUITE_P(Balances, StoredBalanceTest,
                         testing::Values(StoredCase{0, "0"}, StoredCase{-5, "-5"},
                                         StoredCase{1234567, "1234567"}, StoredCase{kMax, "2147483647"},
                                         StoredCase{kMin, "-2147483648"}),
                         support::CaseName());

TEST_F(MatchTest, MoneyUpdateRereadsTheStoreAndFallsBackToTheStartingBalance) {
  prefs.SetInt("money", 40);
  BuildMatch();
  ASSERT_EQ(manager->moneyValue, 40);

  // Written directly to the store, so the manager still holds 40 until MoneyUpdate is called.
  prefs.SetInt("money", 777);
  manager->MoneyUpdate();
  EXPECT_EQ(manager->moneyValue, 777);
  manager->changeMoney(3);  // the next change builds on what was reread
  // 777 + 3. Building on the old 40 would have stored 43.
  EXPECT_EQ(prefs.GetInt("money"), 780);
  EXPECT_EQ(moneyLabel->text, "780");

  prefs.DeleteKey("money");
  manager->MoneyUpdate();
  EXPECT_EQ(manager->moneyValue, 310);
  // Falling back to 310 changes the manager's value without writing it to the store.
  EXPECT_FALSE(prefs.HasKey("money"));
}

TEST_F(MatchTest, ChangeMoneyWritesTheLabelTheHudHoldsNow) {
  BuildMatch();
  engine::Text* replacement = Object("New Money Text")->AddComponent<engine::Text>();
  // Swapped after the set-up, so a label remembered from then would receive the text instead. The
  // old one must keep its 310.
  holder->moneyText = replacement;
  manager->changeMoney(10);
  EXPECT_EQ(replacement->text, "320");
  EXPECT_EQ(moneyLabel->text, "310");
}

TEST_F(MatchTest, SetUpFixesTheFrameAndTouchSettingsAtCreation) {
  // The world starts from the platform's defaults, so each of these must be set by the set-up.
  ASSERT_NE(world->displaySettings().vSyncCount, 0);
  // These preconditions keep the test honest: if the defaults already matched, it would pass
  // without the set-up doing anything.
  ASSERT_NE(world->displaySettings().targetFrameRate, 60);
  ASSERT_TRUE(world->displaySettings().multiTouchEnabled);

  BuildMatch();
  // Checked without running a frame, so the settings must be in place as soon as the objects are
  // created.
  EXPECT_EQ(world->displaySettings().vSyncCount, 0);
  EXPECT_EQ(world->displaySettings().targetFrameRate, 60);
  EXPECT_FALSE(world->displaySettings().multiTouchEnabled);
  // The engine's static getters must report the same values as the world's settings.
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
}

struct PrizeCase {
  std::optional<std::int32_t> levelNumber;  // none: nothing stored
  std::int32_t prize;
  const char* shown;
  const char* shownOnLoss;
  friend void PrintTo(const PrizeCase& c, std::ostream* os) {
    if (c.levelNumber)
      *os << "level number " << *c.levelNumber;
    else
      *os << "no level number stored";
  }
};

class MatchPrizeTest : public MatchTest, public testing::WithParamInterface<PrizeCase> {};

TEST_P(MatchPrizeTest, IsFiftyTimesTheLevelNumberAndHalfOfItOnLoss) {
  // Left unwritten in the first case, where the missing number counts as level 1 and gives 50.
  if (GetParam().levelNumber) prefs.SetInt("levelnum", *GetParam().levelNumber);
  BuildMatch();
  Frames(1);
  EXPECT_EQ(holder->tempMoney, GetParam().prize);
  EXPECT_EQ(roundMoney->text, GetParam().shown);
  EXPECT_EQ(roundMoneyLose->text, GetParam().shownOnLoss);
  EXPECT_EQ(holder->matchPrize(), GetParam().prize);
  EXPECT_TRUE(log.errors().empty());
}

// Level 3 gives 3 * 50 = 150, and 75 on a loss. Clamping before multiplying matters: the largest
// int32 times 50 would overflow, while 999999 * 50 = 49999950 fits. A negative number becomes 0
// and earns nothing.
INSTANTIATE_TEST_SUITE_P(LevelNumbers, MatchPrizeTest,
                         testing::Values(PrizeCase{std::nullopt, 50, "+$50", "+$25"},
                                         PrizeCase{1, 50, "+$50", "+$25"}, PrizeCase{3, 150, "+$150", "+$75"},
                                         // The stored number is clamped to 0..999999 first.
                                         PrizeCase{999999, 49999950, "+$49999950", "+$24999975"},
                                         PrizeCase{kMax, 49999950, "+$49999950", "+$24999975"},
                                         PrizeCase{-5, 0, "+$0", "+$0"}),
                         support::CaseName());

TEST_F(MatchTest, TheLevelsWorldSetsThePrizePerLevelNumber) {
  prefs.SetInt("levelnum", 3);
  // 3 * 80 = 240, and half of that on a loss.
  BuildMatch([&] { manager->prizePerNumber = 80; });
  Frames(1);
  EXPECT_EQ(holder->tempMoney, 240);
  EXPECT_EQ(roundMoney->text, "+$240");
  EXPECT_EQ(roundMoneyLose->text, "+$120");
}

TEST_F(MatchTest, ThePrizeIsFixedFromTheLevelNumberCurrentBeforeTheFirstFrame) {
  prefs.SetInt("levelnum", 2);
  BuildMatch();
  // The prize becomes 5 * 50 = 250, not the 100 that level 2 would give, so the number is read at
  // the first frame and not at creation.
  prefs.SetInt("levelnum", 5);  // after creation, still before the first frame
  Frames(1);
  EXPECT_EQ(holder->tempMoney, 250);
  EXPECT_EQ(roundMoney->text, "+$250");
  EXPECT_EQ(roundMoneyLose->text, "+$125");

  // From here on a new number has no effect; level 9 would otherwise show 450.
  prefs.SetInt("levelnum", 9);
  Frames(3);
  EXPECT_EQ(holder->tempMoney, 250);
  EXPECT_EQ(roundMoney->text, "+$250");
}

struct SumCase {
  std::int32_t stored;
  std::int32_t added;
  std::int32_t balance;
  friend void PrintTo(const SumCase& c, std::ostream* os) { *os << c.stored << " + " << c.added; }
};

class SaturatingMoneyTest : public MatchTest, public testing::WithParamInterface<SumCase> {};

// The value, the store and the label must agree on the limited sum, so the limit has to be applied
// before any of them is written.
TEST_P(SaturatingMoneyTest, StopsAtTheEndsOfTheRange) {
  prefs.SetInt("money", GetParam().stored);
  BuildMatch();
  manager->changeMoney(GetParam().added);
  EXPECT_EQ(manager->moneyValue, GetParam().balance);
  EXPECT_EQ(prefs.GetInt("money"), GetParam().balance);
  EXPECT_EQ(moneyLabel->text, std::to_string(GetParam().balance));
}

// Includes sums that just fit, such as kMax - 10 + 10, beside ones that pass the end by 5. The
// largest and smallest values together make -1, which must come out exact and not be limited.
INSTANTIATE_TEST_SUITE_P(NearTheEnds, SaturatingMoneyTest,
                         testing::Values(SumCase{kMax - 10, 10, kMax}, SumCase{kMax - 5, 10, kMax},
                                         SumCase{kMax, 1, kMax}, SumCase{kMax, kMax, kMax},
                                         SumCase{kMax, kMin, -1}, SumCase{kMin + 10, -10, kMin},
                                         SumCase{kMin + 5, -10, kMin}, SumCase{kMin, -1, kMin},
                                         SumCase{kMin, kMin, kMin}, SumCase{kMin, kMax, -1}),
                         support::CaseName());

TEST_F(MatchTest, ANewMatchManagerRereadsTheMoneyAndStartsAFreshMatch) {
  prefs.SetInt("levelnum", 3);
  BuildMatch();
  Frames(1);
  // 310 + 40 = 350, stored at once; the next manager has to find it there.
  manager->changeMoney(40);
  // Leaves a finished match with listed units behind, so that any state carried into the next
  // match would show.
  manager->isFinish = true;
  manager->zorbitList.push_back(Object("Unit"));
  manager->enemyZorbitList.push_back(Object("Enemy"));
  ASSERT_EQ(GameManager::Instance(), manager);

  // The next level: the old level's objects go, its manager with them.
  world->DestroyImmediate(level);
  // The instance must be cleared with its manager, or callers between two levels would reach a
  // destroyed object.
  EXPECT_EQ(GameManager::Instance(), nullptr);
  prefs.SetInt("levelnum", 4);
  // The HUD outlives the level, so its label is spoiled here to prove that the new manager writes
  // it again.
  moneyLabel->text = "stale";
  // Puts the defaults back, so the checks below see what the second set-up does and not what is
  // left from the first.
  world->displaySettings() = engine::DisplaySettings{};
  NewLevel();

  EXPECT_EQ(GameManager::Instance(), manager);
  EXPECT_EQ(manager->moneyValue, 350);
  EXPECT_EQ(moneyLabel->text, "350");
  EXPECT_FALSE(manager->isFinish);
  EXPECT_TRUE(manager->zorbitList.empty());
  EXPECT_TRUE(manager->enemyZorbitList.empty());
  EXPECT_EQ(world->displaySettings().targetFrameRate, 60);
  EXPECT_EQ(world->displaySettings().vSyncCount, 0);
  EXPECT_FALSE(world->displaySettings().multiTouchEnabled);

  Frames(1);
  // The same holder works out the prize afresh for the new match: 4 * 50 = 200, replacing the 150
  // of level 3.
  EXPECT_EQ(holder->tempMoney, 200);
  EXPECT_EQ(roundMoney->text, "+$200");
  EXPECT_EQ(roundMoneyLose->text, "+$100");
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(MatchTest, TheFrameworkReachesMoneyAndHudThroughTheirInterfaces) {
  prefs.SetInt("levelnum", 3);
  BuildMatch();
  Frames(1);

  auto* receiver = world->FindFirstObjectOfType<Vandrel::Core::UI::IMoneyReceiver>();
  // The cast makes both sides pointers to the interface, whose part of the object need not start
  // at the object's own address.
  ASSERT_EQ(receiver, static_cast<Vandrel::Core::UI::IMoneyReceiver*>(manager));
  auto* prizeHolder = world->FindFirstObjectOfType<Vandrel::Core::UI::IMatchPrizeHolder>();
  ASSERT_EQ(prizeHolder, static_cast<Vandrel::Core::UI::IMatchPrizeHolder*>(holder));

  // Half of the level 3 prize is 75, and 310 + 75 = 385. The change goes through the interface but
  // is stored and shown as a direct one is.
  receiver->changeMoney(prizeHolder->matchPrize() / 2);
  EXPECT_EQ(prefs.GetInt("money"), 385);
  EXPECT_EQ(moneyLabel->text, "385");

  // Passing false hides both the level display and the money display.
  prizeHolder->setActiveCanvasFalse(false);
  EXPECT_FALSE(levelDisplay->activeSelf());
  EXPECT_FALSE(moneyDisplay->activeSelf());
}

}  // namespace
}  // namespace gametest
