// The lost level's hint: which of the two it gives, from the money, the cheapest upgrade and the
// strongest piece sent and enemy met; and that a real loss on the board shows the one chosen.

#include <gtest/gtest.h>

#include "framework/core/states/LevelFailedState.h"
#include "game/BoardScene.h"
#include "game/board/FailHint.h"

namespace boardtest {
namespace {

TEST_F(BoardTest, TheFailHintSaysWhatWouldHaveHelped) {
  FinishTutorial();
  Boot();
  const FailHint* hint = world->FindFirstObjectOfType<FailHint>();
  ASSERT_NE(hint, nullptr);
  const std::string upgrade = "Upgrade your areas", merge = "Merge before you send", none;
  // The rows fix the order of the rules. Money for two upgrades comes first: 200 against 100 gives
  // the upgrade hint, 199 does not. Then a piece sent that is weaker than the enemy gives the
  // merge hint, and last, money for one upgrade gives the upgrade hint.
  const struct {
    const char* why;
    // A cheapest price of -1 means that no upgrade is left, so even a million must not lead to the
    // upgrade hint.
    std::int64_t money, cheapest;
    std::int32_t sent, enemy;
    const std::string& hint;
  } cases[] = {
      {"money to spare outweighs weak pieces", 200, 100, 1, 3, upgrade},
      {"weak pieces, one upgrade affordable", 199, 100, 1, 2, merge},
      {"weak pieces, no upgrade affordable", 99, 100, 1, 2, merge},
      {"pieces as strong as the enemies, one upgrade affordable", 100, 100, 2, 2, upgrade},
      {"pieces as strong, nothing affordable", 99, 100, 3, 2, none},
      {"nothing sent is no weak piece sent", 99, 100, 0, 2, none},
      {"nothing sent, money for an upgrade", 150, 100, 0, 2, upgrade},
      {"every area at the top: weak pieces", 1'000'000, -1, 1, 2, merge},
      {"every area at the top, strong pieces", 1'000'000, -1, 4, 2, none},
  };
  for (const auto& c : cases) EXPECT_EQ(hint->Choose(c.money, c.cheapest, c.sent, c.enemy), c.hint) << c.why;
}

TEST_F(BoardTest, ALossShowsTheHintOnTheFailPanelAndNoneWhenNothingWouldHelp) {
  FinishTutorial();
  prefs.inner.SetInt("money", 0);
  Boot();
  FailHint* hint = world->FindFirstObjectOfType<FailHint>();
  ASSERT_NE(hint, nullptr);
  engine::Text& label = *hint->hint.Get();
  auto& failed = *Vandrel::Core::States::LevelFailedState::Instance;
  // Raising the state's event runs what listens for a loss without playing one.
  failed.LevelFailed_OnEntered.Raise();
  EXPECT_FALSE(label.gameObject().activeSelf()) << "no money and nothing sent: nothing to say";
  // Twice the price meets the first rule with nothing sent. The second raise must choose again and
  // show the label hidden before.
  Match().moneyValue = 2 * UpgradePrice(0);
  failed.LevelFailed_OnEntered.Raise();
  EXPECT_TRUE(label.gameObject().activeSelf());
  EXPECT_EQ(label.text, "Upgrade your areas");
}

}  // namespace
}  // namespace boardtest
