// The creature and price tables: piece templates take their numbers from the creature table, every
// piece owns its record, and lookups outside a table are errors that name it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/BoardScene.h"
#include "game/match/Tables.h"

namespace boardtest {
namespace {

// Compares the plain numbers with exact equality, floats included. slider, image and zorbitObject
// are left out, because a piece has a bar and image of its own. The message prints only part of
// what is compared: when all the printed values agree, the mismatch is in movementSpeed, roadIndex
// or the g, b or a of the colour.
testing::AssertionResult SameNumbers(const ZorbitDataObject& got, const ZorbitDataObject& want) {
  if (got.level == want.level && got.damage == want.damage && got.health == want.health &&
      got.movementSpeed == want.movementSpeed && got.holdScript == want.holdScript &&
      got.money == want.money && got.roadIndex == want.roadIndex && got.col.r == want.col.r &&
      got.col.g == want.col.g && got.col.b == want.col.b && got.col.a == want.col.a)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got level " << got.level << " damage " << got.damage << " health "
                                     << got.health << " group " << got.holdScript << " reward " << got.money
                                     << " colour r " << got.col.r << "; want level " << want.level
                                     << " damage " << want.damage << " health " << want.health << " group "
                                     << want.holdScript << " reward " << want.money << " colour r "
                                     << want.col.r;
}

// Finds the bar by its path under the piece and not through zorbitData.slider, so tests can check
// that reference against it. Gives null when the path is missing or the object there has no
// Slider.
engine::Slider* BarOf(engine::GameObject& piece) {
  engine::Transform* bar = piece.transform.Find("Health Bar/Bar");
  return bar ? bar->gameObject().GetComponent<engine::Slider>() : nullptr;
}

using TablesTest = BoardTest;

TEST_F(TablesTest, EachPieceTemplateTakesItsRowsNumbersAndKeepsItsOwnHealthBar) {
  // Values no template file carries, so only the table can have put them there.
  Boot([](engine::AssetStore& a) {
    // Positions in these paths count from zero: /datas/4 is the row of level 5, read back below as
    // rows[4].
    a.SetOverride("Tables/ZorbitData.json", "/datas/4/damage", "777");
    a.SetOverride("Tables/ZorbitData.json", "/datas/4/col", "[0.1, 0.2, 0.3, 0.4]");
    a.SetOverride("Tables/ZorbitData.json", "/datas/6/holdScript", "5");
    a.SetOverride("Tables/ZorbitData.json", "/datas/2/money", "999");
    a.SetOverride("Tables/ZorbitData.json", "/datas/8/health", "4321");
  });
  const auto& rows = MergeManager::Instance()->finalZorbitdata->datas;
  // Levels 1 to 9 at least, which merges reach; a row above is an enemy only.
  ASSERT_GE(rows.size(), 9u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    engine::GameObject* templ = rows[i].zorbitObject.Get();
    ASSERT_NE(templ, nullptr);
    ASSERT_TRUE(templ->isTemplate());
    const ZorbitDataObject& own = templ->GetComponent<Zorbits>()->zorbitData;
    // Rows stand in level order without gaps: position 0 holds level 1, position 8 holds level 9.
    EXPECT_EQ(rows[i].level, static_cast<std::int32_t>(i) + 1);
    EXPECT_TRUE(SameNumbers(own, rows[i]));
    // Its own bar and image, not the table's (which has none).
    engine::Slider* bar = BarOf(*templ);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(own.slider.Get(), bar);
    EXPECT_EQ(own.image.Get(),
              templ->transform.Find("Health Bar/Back")->gameObject().GetComponent<engine::Image>());
    EXPECT_EQ(rows[i].slider.Get(), nullptr);
  }
  // The loop would also pass if an override had been lost, as both sides would then agree on the
  // file's number. These lines pin the overridden values themselves.
  EXPECT_EQ(rows[4].zorbitObject->GetComponent<Zorbits>()->zorbitData.damage, 777);
  EXPECT_FLOAT_EQ(rows[4].zorbitObject->GetComponent<Zorbits>()->zorbitData.col.b, 0.3f);
  EXPECT_EQ(rows[6].zorbitObject->GetComponent<Zorbits>()->zorbitData.holdScript, 5);
  EXPECT_EQ(rows[2].zorbitObject->GetComponent<Zorbits>()->zorbitData.money, 999);
  EXPECT_EQ(rows[8].zorbitObject->GetComponent<Zorbits>()->zorbitData.health, 4321);
  // The message part runs only when the check fails, that is when the list has an entry, so
  // front() is not called on an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(TablesTest, AnOverriddenTableHealthReachesTheBoughtPieceAndItsBar) {
  Boot([](engine::AssetStore& a) { a.SetOverride("Tables/ZorbitData.json", "/datas/0/health", "20"); });
  Zorbits& piece = Buy(0);
  // The bar takes its maximum and value during the piece's first frame, so the slider checks below
  // need this step.
  Frames(1);
  EXPECT_EQ(piece.zorbitData.health, 20);
  EXPECT_EQ(piece.zorbitData.level, 1);
  EXPECT_EQ(piece.zorbitData.slider.Get(), BarOf(piece.gameObject()));
  EXPECT_FLOAT_EQ(piece.zorbitData.slider->maxValue(), 20.0f);
  EXPECT_FLOAT_EQ(piece.zorbitData.slider->value(), 20.0f);
}

TEST_F(TablesTest, ANewPiecesHealthBarStartsFullAtItsHealthAndHidden) {
  // Above the bar's authored maximum and value, so a bar left as authored shows.
  FinishTutorial();
  // Set before Boot, so the board starts with it. The first piece is then expected from row 0 with
  // health 61 and the second from row 4 with 987; two different numbers show that each bar follows
  // its own piece.
  prefs.inner.SetInt("state_1", 5);
  Boot([](engine::AssetStore& a) {
    a.SetOverride("Tables/ZorbitData.json", "/datas/0/health", "61");
    a.SetOverride("Tables/ZorbitData.json", "/datas/4/health", "987");
  });
  Zorbits* pieces[] = {&Buy(0), &Buy(1)};
  const std::int32_t healths[] = {61, 987};
  // Before its first frame the bar is still as the template has it.
  ASSERT_TRUE(pieces[1]->zorbitData.slider->gameObject().transform.parent()->gameObject().activeSelf());
  Frames(1);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("area " + std::to_string(k));
    Zorbits& piece = *pieces[k];
    EXPECT_EQ(piece.zorbitData.health, healths[k]);
    engine::Slider& bar = *piece.zorbitData.slider;
    EXPECT_FLOAT_EQ(bar.maxValue(), static_cast<float>(healths[k]));
    EXPECT_FLOAT_EQ(bar.value(), static_cast<float>(healths[k]));
    EXPECT_FLOAT_EQ(bar.normalizedValue(), 1.0f);
    // Hiding is done on the bar's parent, which takes the bar and its background out of view
    // together. The bar and the piece must stay active themselves, or switching the parent on
    // again would not bring the bar back.
    engine::GameObject& holder = bar.transform().parent()->gameObject();
    EXPECT_EQ(holder.name, "Health Bar");
    EXPECT_FALSE(holder.activeSelf());
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_TRUE(piece.gameObject().activeSelf());
  }
}

TEST_F(TablesTest, LoweringOnePiecesHealthLeavesTheTableTheTemplateAndOtherPiecesAlone) {
  prefs.inner.SetInt("activeAreas", 3);
  prefs.inner.SetInt("buyAreasCount", 1);
  Boot();
  // Taken by value before anything changes, so the checks below compare with the original number
  // even if the table were altered.
  const std::int32_t full = Row(0).health;
  Zorbits& hurt = Buy(0);
  Zorbits& other = Buy(1);
  Frames(1);
  // If pieces shared one record with each other, the template or the table, the -5 or the +3 would
  // show up in the checks below.
  hurt.zorbitData.health -= 5;
  hurt.zorbitData.damage += 3;

  EXPECT_EQ(hurt.zorbitData.health, full - 5);
  EXPECT_EQ(Row(0).health, full);
  EXPECT_EQ(Row(0).zorbitObject->GetComponent<Zorbits>()->zorbitData.health, full);
  EXPECT_EQ(other.zorbitData.health, full);
  EXPECT_EQ(other.zorbitData.damage, Row(0).damage);
  EXPECT_FLOAT_EQ(other.zorbitData.slider->value(), static_cast<float>(full));
  // A piece bought afterwards starts from the table again.
  Zorbits& later = Buy(2);
  EXPECT_EQ(later.zorbitData.health, full);
  EXPECT_EQ(later.zorbitData.damage, Row(0).damage);
}

TEST_F(TablesTest, SetZorbitDataCopiesTheRowsNumbersAndKeepsThePiecesHealthBar) {
  Boot();
  Zorbits& piece = Buy(0);
  Frames(1);
  // Remembered so that the check after SetZorbitData can ask for the very same object, not merely
  // for some slider.
  engine::Slider* ownBar = piece.zorbitData.slider.Get();
  ASSERT_NE(ownBar, nullptr);

  // Position 3 is the row of level 4. The row's own slider is null, so assigning the whole record
  // without putting the piece's references back would cost it its bar.
  piece.SetZorbitData(3);
  EXPECT_TRUE(SameNumbers(piece.zorbitData, Row(3)));
  EXPECT_EQ(piece.zorbitData.slider.Get(), ownBar);
  EXPECT_NE(piece.zorbitData.image.Get(), nullptr);
  // A copy: the table does not follow the piece.
  const std::int32_t tableHealth = Row(3).health;
  piece.zorbitData.health = 1;
  EXPECT_EQ(Row(3).health, tableHealth);

  // With n rows the valid positions are 0 to n - 1, so the size itself is the first position
  // outside.
  const auto past = static_cast<std::int32_t>(MergeManager::Instance()->finalZorbitdata->datas.size());
  try {
    piece.SetZorbitData(past);
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test on its own.
    ADD_FAILURE() << "expected an error for position " << past;
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("finalZorbitdata"), std::string::npos) << e.what();
  }
  // Still the level that SetZorbitData(3) gave: the refused call must fail before it overwrites
  // the level.
  EXPECT_EQ(piece.zorbitData.level, 4);
}

TEST_F(TablesTest, LookupsReadTheirTablesAndAnIndexOutsideOneIsAnErrorNamingIt) {
  Boot();
  // These lookups reach the last valid index of the price tables: 8 for eggs, 7 for upgrades, 5
  // for areas. The failing cases below start one past each.
  EXPECT_EQ(Tables::EggPrice(0), EggPrice(0));
  EXPECT_EQ(Tables::EggPrice(8), EggPrice(8));
  EXPECT_EQ(Tables::UpgradePrice(7), UpgradePrice(7));
  EXPECT_EQ(Tables::AreaPrice(5), AreaPrice(5));
  EXPECT_EQ(Tables::Creature(8).level, 9);
  // Counted from the loaded table, so rows added to it later do not turn this index into a valid
  // one.
  const auto creatures = static_cast<std::int32_t>(MergeManager::Instance()->finalZorbitdata->datas.size());

  struct Case {
    // Text the error's message must contain; a lookup that fails on the wrong table is caught by
    // it.
    const char* table;
    std::function<void()> lookup;
  };
  const Case cases[] = {
      {"buyData", [] { Tables::EggPrice(9); }},
      {"buyData", [] { Tables::EggPrice(-1); }},
      {"upgradeData", [] { Tables::UpgradePrice(8); }},
      {"areaData", [] { Tables::AreaPrice(6); }},
      {"finalZorbitdata", [=] { Tables::Creature(creatures); }},
      {"finalZorbitdata", [] { Tables::Creature(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    try {
      c.lookup();
      ADD_FAILURE() << "expected an error";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace boardtest
