// The money as the player watches it: the HUD's amount counts up to a rise and shows a fall at
// once, in the HUD label's own style, while that label keeps the true amount; pop-ups fade into
// the money label as they reach it instead of piling their texts over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/BattleScene.h"
#include "game/hud/HoldText.h"
#include "game/hud/Holder.h"
#include "game/hud/MoneyPopup.h"
#include "game/looks/MoneyCountUp.h"
#include "game/looks/PopupLook.h"

namespace battletest {
namespace {

class MoneyLooks : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    BootQuietRoads();
    MoneyCountUp* found = nullptr;
    world->ForEachObject([&](engine::GameObject& o) {
      if (auto* c = o.GetComponent<MoneyCountUp>()) found = c;
    });
    ASSERT_NE(found, nullptr) << "the HUD has no counting money label";
    count = found;
  }
  engine::Text& Source() const { return *Holder::Instance()->moneyText.Get(); }
  engine::Text& Shown() const { return *count->GetComponent<engine::Text>(); }
  MoneyCountUp* count = nullptr;
};

TEST_F(MoneyLooks, ARiseCountsUpWhileTheHudsLabelKeepsTheTrueAmount) {
  const std::int32_t before = Match().moneyValue;
  EXPECT_EQ(Shown().text, Source().text);
  EXPECT_EQ(Source().color.a, 0) << "the HUD's own label is hidden under the one that counts";
  EXPECT_GT(Shown().color.a, 0.9f);
  EXPECT_FLOAT_EQ(Shown().color.r, Source().color.r);

  Match().changeMoney(400);
  EXPECT_EQ(Source().text, std::to_string(before + 400)) << "the game's label changes at once";
  Frames(1);
  const std::int64_t first = count->shown();
  EXPECT_GT(first, before);
  EXPECT_LT(first, before + 400);
  EXPECT_GT(Shown().fontSize, Source().fontSize) << "a little larger while it counts";
  std::int64_t last = first;
  int frames = 1;
  for (; frames < FramesIn(2) && count->shown() < before + 400; ++frames) {
    Frames(1);
    EXPECT_GE(count->shown(), last);
    last = count->shown();
  }
  EXPECT_EQ(count->shown(), before + 400);
  EXPECT_LE(frames, FramesIn(1)) << "it counts up within a second";
  EXPECT_EQ(Shown().text, Source().text);
  EXPECT_FLOAT_EQ(Shown().fontSize, Source().fontSize);

  // A purchase shows at once; a small rise still counts, one by one at the least.
  Match().changeMoney(-150);
  Frames(1);
  EXPECT_EQ(Shown().text, Source().text);
  Match().changeMoney(1);
  Frames(1);
  EXPECT_EQ(Shown().text, Source().text);
}

TEST_F(MoneyLooks, TheCountKeepsTheLabelsOwnWordsAroundTheAmount) {
  Source().text = "$" + std::to_string(Match().moneyValue) + " coins";
  Frames(1);
  EXPECT_EQ(Shown().text, Source().text);
  Source().text = "no money";
  Frames(1);
  EXPECT_EQ(Shown().text, "no money");
}

TEST_F(MoneyLooks, APopUpFadesAndShrinksIntoTheMoneyLabelAsItLands) {
  MoneyPopup::Fly(Match().moneyTemplate.Get(), {0, 0.35f, 10}, 30, nullptr, /*rise=*/false,
                  &GameManager::PayRunningMatch);
  std::vector<HoldText*> popups = All<HoldText>();
  ASSERT_EQ(popups.size(), 1u);
  engine::Handle<engine::GameObject> popup = &popups[0]->gameObject();
  engine::Text& label = *popups[0]->moneyText.Get();
  ASSERT_NE(popup->GetComponent<PopupLook>(), nullptr);
  const float size = label.fontSize;
  Frames(1);
  EXPECT_GT(label.color.a, 0.9f) << "far from the label it shows in full";
  float lastAlpha = label.color.a, lastSize = label.fontSize;
  while (popup.Get()) {
    lastAlpha = label.color.a, lastSize = label.fontSize;
    Frames(1);
  }
  EXPECT_LT(lastAlpha, 0.2f) << "its last frame has all but faded into the label";
  EXPECT_LT(lastSize, size * 0.5f);
}

}  // namespace
}  // namespace battletest
