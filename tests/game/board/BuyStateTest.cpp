// The buy manager's refusals: every refused purchase or upgrade changes nothing at all, neither
// the money nor the stored settings nor anything on the board.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/BoardScene.h"
#include "game/hud/Holder.h"
#include "support/CaseName.h"

namespace boardtest {
namespace {

// Everything a refused operation could have touched.
struct BoardLook {
  // Defaulted equality compares every field. The piece is compared by pointer, so a piece swapped
  // for another of the same level would still count as a change.
  struct AreaLook {
    bool active, isEnable, isBuyable, artShown, framed, buyTextShown, upgradeTextShown;
    const Zorbits* piece;
    std::int32_t createLevel, level;
    std::string levelText, upgradeText;
    bool operator==(const AreaLook&) const = default;
  };
  std::vector<AreaLook> areas;
  std::int32_t money, activeAreas, buyAreasCount;
  bool upgrading;
  double timeScale;
  std::map<std::string, std::int32_t> stored;
  std::size_t storeWrites;
  std::string moneyLabel;
  bool operator==(const BoardLook&) const = default;
};

// A test here takes a Look, makes the call and compares with a second Look. The helpers read live
// board objects, so they may only run after Boot.
class BuyRefusalTest : public BoardTest {
 public:
  BoardLook Look() const {
    BoardLook look;
    for (int i = 0; i < 8; ++i) {
      BuyAreaHolder& h = AreaHolder(i);
      // An area may have no frame object. framed is then false, the same as for a frame that is
      // not active in the hierarchy.
      engine::GameObject* frame = h.borderHolder.Get();
      look.areas.push_back({Area(i).activeSelf(), h.isEnable, h.isBuyable, h.Art->activeSelf(),
                            frame && frame->activeInHierarchy(), BuyText(i).gameObject().activeSelf(),
                            UpgradeText(i).gameObject().activeSelf(), Piece(i), Slot(i).createLevel,
                            Record(i).level, h.levelText->text, h.upgradeText->text});
    }
    look.money = Match().moneyValue;
    look.activeAreas = Board().activeAreas;
    look.buyAreasCount = Board().buyAreasCount;
    look.upgrading = Board().isUpgrading;
    look.timeScale = world->timeScale();
    look.stored = prefs.All();
    look.storeWrites = prefs.writes.size();
    look.moneyLabel = ::Holder::Instance()->moneyText->text;
    return look;
  }
  // Sets the balance as a stored one would be, label included.
  void SetMoney(std::int32_t amount) {
    // changeMoney works on the balance it finds, so starting from zero makes the result exactly
    // the amount asked for. It may touch the store and the label, which is why callers use it
    // before taking the Look they compare against.
    Match().moneyValue = 0;
    Match().changeMoney(amount);
  }
  std::size_t BoardPieces() const {
    std::size_t n = 0;
    // The comparison adds 1 for each occupied area, so the sum is the number of pieces on the
    // eight areas.
    for (int i = 0; i < 8; ++i) n += Piece(i) != nullptr;
    return n;
  }
};

// One row of the table. The order of use is stored, content, Boot, arrange, the first Look, then
// act. An empty function means the step is skipped, and the last two members may be left out of a
// row.
struct Refusal {
  const char* name;
  std::function<void(BuyRefusalTest&)> arrange;  // runs before the board is looked at
  std::function<void(BuyRefusalTest&)> act;
  std::function<void(engine::PrefsStore&)> stored = {};   // before the boot
  std::function<void(engine::AssetStore&)> content = {};  // content changes, before the boot
  // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

// The parameter lives in a class of its own so that the plain TEST_F tests below can use the base
// fixture without supplying one.
class BuyRefusals : public BuyRefusalTest, public testing::WithParamInterface<Refusal> {};

TEST_P(BuyRefusals, ChangeNothing) {
  const Refusal& c = GetParam();
  FinishTutorial();
  // The balance is ample, so a row that does not set its own money is refused for the rule it
  // names and not for the price. The row's stored values are written afterwards and win over this
  // one.
  prefs.inner.SetInt("money", 1'000'000);
  if (c.stored) c.stored(prefs.inner);
  Boot(c.content);
  // The preparation may buy, upgrade or write to the store. It has to finish before the Look, or
  // its own changes would be taken for effects of the refused call.
  if (c.arrange) c.arrange(*this);
  const BoardLook before = Look();
  const std::size_t piecesBefore = BoardPieces();
  EXPECT_NO_THROW(c.act(*this));
  // A mismatch here reports only that the looks differ. The separate checks that follow print the
  // money, the stored values and the write count.
  EXPECT_TRUE(Look() == before);
  EXPECT_EQ(BoardPieces(), piecesBefore);
  EXPECT_EQ(Match().moneyValue, before.money);
  EXPECT_EQ(prefs.All(), before.stored);
  // Nothing written at all, not even a value equal to the old one.
  EXPECT_EQ(prefs.writes.size(), before.storeWrites);
  // A piece that appeared only in a later frame would escape the checks made right after the call,
  // so the count is taken again two frames on.
  Frames(2);
  EXPECT_EQ(BoardPieces(), piecesBefore);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// Each row is meant to fail on one condition, with the others met. Money rows sit one below the
// price, the nearest balance that must still be refused. Index 8 is the first one past the eight
// areas, 0 to 7.
const Refusal kRefusals[] = {
    {"egg on an occupied area", [](BuyRefusalTest& t) { t.Buy(0); },
     [](BuyRefusalTest& t) { t.Board().buyButton(0); }},
    {"egg with money one below its price", [](BuyRefusalTest& t) { t.SetMoney(EggPrice(0) - 1); },
     [](BuyRefusalTest& t) { t.Board().buyButton(0); }},
    {"egg on an upgraded area with money for a level-1 egg only",
     [](BuyRefusalTest& t) {
       // Prices are indexed by level minus one. The area now stands at level 2, whose egg costs
       // EggPrice(1), so one less must be refused even where it would cover EggPrice(0).
       t.Record(1).SaveLevel();
       t.SetMoney(EggPrice(1) - 1);
     },
     [](BuyRefusalTest& t) { t.Board().buyButton(1); }},
    {"egg in upgrade mode", [](BuyRefusalTest& t) { t.Board().OpenButton(nullptr); },
     [](BuyRefusalTest& t) { t.Board().buyButton(0); }},
    {"egg on the offered area", {}, [](BuyRefusalTest& t) { t.Board().buyButton(2); }},
    {"egg on a hidden area", {}, [](BuyRefusalTest& t) { t.Board().buyButton(5); }},
    {"egg on an area that does not exist", {}, [](BuyRefusalTest& t) { t.Board().buyButton(8); }},
    {"area that is owned", {}, [](BuyRefusalTest& t) { t.Board().buyUIBUtton(0); }},
    {"area that is hidden", {}, [](BuyRefusalTest& t) { t.Board().buyUIBUtton(3); }},
    {"area in upgrade mode", [](BuyRefusalTest& t) { t.Board().OpenButton(nullptr); },
     [](BuyRefusalTest& t) { t.Board().buyUIBUtton(2); }},
    {"area with money one below its price", [](BuyRefusalTest& t) { t.SetMoney(AreaPrice(0) - 1); },
     [](BuyRefusalTest& t) { t.Board().buyUIBUtton(2); }},
    // Six areas bought already, and one still offered: a price table long enough to name a seventh
    // price leaves the counter as the only guard.
    {"area after six purchases",
     {},
     [](BuyRefusalTest& t) { t.Board().buyUIBUtton(7); },
     [](engine::PrefsStore& p) {
       // A purchase raises both values by one, from 2 and 0 at the start, so six purchases would
       // give 8 and 6. The pair 7 and 6 keeps area 7 on offer while the counter is already at its
       // limit.
       p.SetInt("activeAreas", 7);
       p.SetInt("buyAreasCount", 6);
     },
     [](engine::AssetStore& a) { a.SetOverride("Tables/AreaData.json", "/datas/6", "{\"price\": 1}"); }},
    {"upgrade outside upgrade mode", {}, [](BuyRefusalTest& t) { t.Board().SetBuyLevel(0); }},
    {"upgrade at level 9", [](BuyRefusalTest& t) { t.Board().OpenButton(nullptr); },
     [](BuyRefusalTest& t) { t.Board().SetBuyLevel(0); },
     [](engine::PrefsStore& p) { p.SetInt("state_0", 9); }},
    {"upgrade with money one below its price",
     [](BuyRefusalTest& t) {
       // The stored level of area 1 is 3, so its next upgrade costs UpgradePrice(2): the price
       // index is again the level minus one.
       t.Board().OpenButton(nullptr);
       t.SetMoney(UpgradePrice(2) - 1);
     },
     [](BuyRefusalTest& t) { t.Board().SetBuyLevel(1); },
     [](engine::PrefsStore& p) { p.SetInt("state_1", 3); }},
    {"upgrade of the offered area", [](BuyRefusalTest& t) { t.Board().OpenButton(nullptr); },
     [](BuyRefusalTest& t) { t.Board().SetBuyLevel(2); }},
    {"upgrade of a hidden area", [](BuyRefusalTest& t) { t.Board().OpenButton(nullptr); },
     [](BuyRefusalTest& t) { t.Board().SetBuyLevel(6); }},
};

INSTANTIATE_TEST_SUITE_P(Board, BuyRefusals, testing::ValuesIn(kRefusals), support::CaseName());

// The guards are the only thing holding each of these back: just above them, the same call goes
// through.
TEST_F(BuyRefusalTest, EachRefusalsNeighbourGoesThrough) {
  FinishTutorial();
  Boot();
  // The balance is exactly the price, one more than in the refused row. Ending at 0 shows that an
  // exact balance is enough and that the full price is taken.
  SetMoney(EggPrice(0));
  Board().buyButton(0);
  ASSERT_NE(Piece(0), nullptr);
  EXPECT_EQ(Match().moneyValue, 0);

  SetMoney(AreaPrice(0));
  Board().buyUIBUtton(2);
  EXPECT_TRUE(AreaHolder(2).isEnable);
  EXPECT_EQ(Match().moneyValue, 0);

  // Upgrade mode comes last because eggs and areas are refused while it is on, so the two
  // purchases above would not go through after it.
  Board().OpenButton(nullptr);
  SetMoney(UpgradePrice(0));
  Board().SetBuyLevel(1);
  EXPECT_EQ(Record(1).level, 2);
  EXPECT_EQ(Match().moneyValue, 0);
}

TEST_F(BuyRefusalTest, TheLastAreaPurchaseOffersNoFurtherArea) {
  FinishTutorial();
  // Seven active areas and five purchases leave one purchase to go: area 7, at the sixth price,
  // AreaPrice(5). It brings the pair to 8 and 6.
  prefs.inner.SetInt("activeAreas", 7);
  prefs.inner.SetInt("buyAreasCount", 5);
  Boot();
  ASSERT_TRUE(AreaHolder(7).isBuyable);
  SetMoney(AreaPrice(5));
  Board().buyUIBUtton(7);
  EXPECT_EQ(Board().activeAreas, 8);
  EXPECT_EQ(Board().buyAreasCount, 6);
  EXPECT_EQ(Match().moneyValue, 0);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("area " + std::to_string(i));
    EXPECT_TRUE(AreaHolder(i).isEnable);
    EXPECT_FALSE(AreaHolder(i).isBuyable);
  }
  // Now the counter guard holds, whatever area is named.
  SetMoney(1'000'000);
  // Money is no obstacle now, so an unchanged balance and a stored count still at 6 show that none
  // of the eight calls bought anything.
  for (int i = 0; i < 8; ++i) EXPECT_NO_THROW(Board().buyUIBUtton(i));
  EXPECT_EQ(Match().moneyValue, 1'000'000);
  EXPECT_EQ(prefs.GetInt("buyAreasCount"), 6);
}

TEST_F(BuyRefusalTest, ATapWhileTheMatchIsFinishedDoesNothing) {
  FinishTutorial();
  prefs.inner.SetInt("money", 1'000'000);
  Boot();
  const engine::Vec2 at = ScreenOf(Area(0).transform.position());
  // The tap must really land on area 0. If it missed, nothing would be bought either, and the
  // check for the finished match would pass for the wrong reason.
  ASSERT_EQ(HitAt(at), &Area(0));

  Match().isFinish = true;
  const BoardLook before = Look();
  Pointer(at, true);
  Pointer(at, false);
  EXPECT_TRUE(Look() == before);
  EXPECT_EQ(Piece(0), nullptr);

  // The same tap once the flag is down buys the egg.
  Match().isFinish = false;
  Pointer(at, true);
  Pointer(at, false);
  ASSERT_NE(Piece(0), nullptr);
  // Exactly one egg price is gone, so the ignored tap did not charge anything.
  EXPECT_EQ(Match().moneyValue, 1'000'000 - EggPrice(0));
}

TEST_F(BuyRefusalTest, ATapInUpgradeModeUpgradesTheAreaAndBuysNoEgg) {
  FinishTutorial();
  prefs.inner.SetInt("money", 1'000'000);
  Boot();
  Board().OpenButton(nullptr);
  const engine::Vec2 at = ScreenOf(Area(1).transform.position());
  Pointer(at, true);
  Pointer(at, false);
  // A tap on an empty owned area buys an egg outside upgrade mode. Here the same press and release
  // must take the upgrade path only, for the level-1 price UpgradePrice(0).
  EXPECT_EQ(Piece(1), nullptr);
  EXPECT_EQ(Record(1).level, 2);
  EXPECT_EQ(Match().moneyValue, 1'000'000 - UpgradePrice(0));
  // The clock is stopped, taps still work.
  EXPECT_EQ(world->timeScale(), 0);
}

}  // namespace
}  // namespace boardtest
