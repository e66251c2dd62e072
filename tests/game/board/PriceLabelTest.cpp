// A price on the board tells whether the player can pay it: its own colour while the money reaches
// the price, grey while not, following the money frame by frame; the price is read from the label.

#include <gtest/gtest.h>

#include "game/BoardScene.h"
#include "game/board/PriceLabel.h"

namespace boardtest {
namespace {

TEST(PriceLabel, ThePriceIsTheNumberAfterTheLastDollar) {
  const struct {
    const char* text;
    std::int64_t price;
  } cases[] = {
      {"LEVEL 2 $40", 40},
      {"BUY AREA $1600", 1600},
      {"UPGRADE LEVEL 9 $12800", 12800},
      {"$0", 0},
      {"A $5 AND $7", 7},
      {"MAX UPGRADE", -1},
      {"PRICE $", -1},
      {"$ 40", -1},
      {"", -1},
      {"$99999999999999999", -1},  // past any price: not a price
  };
  for (const auto& c : cases) EXPECT_EQ(PriceLabel::PriceIn(c.text), c.price) << c.text;
}

bool Same(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(BoardTest, APriceTheMoneyDoesNotReachIsGreyUntilItDoes) {
  FinishTutorial();
  prefs.inner.SetInt("money", 1000);
  Boot();
  engine::Text& egg = BuyText(1);
  engine::Text& offer = BuyText(2);  // "BUY AREA $..." on the offered area
  auto* eggTag = egg.GetComponent<PriceLabel>();
  ASSERT_NE(eggTag, nullptr);
  const engine::Color grey = eggTag->unaffordableColor;
  const std::int64_t eggPrice = PriceLabel::PriceIn(egg.text), areaPrice = PriceLabel::PriceIn(offer.text);
  ASSERT_GT(eggPrice, 0);
  ASSERT_GT(areaPrice, eggPrice);
  Match().moneyValue = static_cast<std::int32_t>(areaPrice * 10);
  Frames(1);
  const engine::Color own = egg.color;
  EXPECT_FALSE(Same(own, grey)) << "the label's own colour";

  const struct {
    const char* what;
    std::int64_t money;
    bool eggGrey, offerGrey;
  } steps[] = {
      {"enough for both", areaPrice, false, false},
      {"one short of the area", areaPrice - 1, false, true},
      {"the egg's price exactly", eggPrice, false, true},
      {"short of both", eggPrice - 1, true, true},
      {"rich again", areaPrice * 3, false, false},
  };
  for (const auto& s : steps) {
    Match().moneyValue = static_cast<std::int32_t>(s.money);
    Frames(1);
    EXPECT_EQ(Same(egg.color, grey), s.eggGrey) << s.what;
    EXPECT_EQ(Same(offer.color, grey), s.offerGrey) << s.what;
    if (!s.eggGrey) {
      EXPECT_TRUE(Same(egg.color, own)) << s.what;
    }
  }
}

}  // namespace
}  // namespace boardtest
