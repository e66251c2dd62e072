// How a creature shows its side and its part in a fight: an enemy takes its own colours and horns,
// two fighters step up to meet face to face while their units (and so every rule) stay where the
// fight stopped them, the health bars go along, and at the match's end the winners hop while the
// losers hang their heads, and the taken flags burst. The piece's egg shows its merge group.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Slider.h"
#include "game/BattleScene.h"
#include "game/looks/CreatureLook.h"
#include "game/looks/EggLook.h"
#include "game/match/MatchEnd.h"

namespace battletest {
namespace {

class Looks : public BattleTest {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    BootQuietRoads();
  }
  // A unit with its creature hatched on it, as the deployment or the spawner leaves it.
  Zorbits& Hatched(bool enemy, float z) {
    Zorbits& unit =
        MakeUnit(enemy, {kX, kY, z}, enemy ? engine::Quat::Euler(0, 180, 0) : engine::Quat::Identity(), 1,
                 /*animated=*/false);
    // The creature of the level-1 piece, which the unit is.
    engine::GameObject* model =
        Tables::Creature(0).zorbitObject.Get()->GetComponent<DragAndDrop>()->selfMonster.Get();
    EXPECT_NE(model, nullptr);
    engine::GameObject* body = engine::Instantiate(*model);
    body->transform.SetPosition(unit.transform().position());
    body->transform.SetParent(&unit.transform(), true);
    body->transform.localRotation = engine::Quat::Identity();
    unit._animator = body->GetComponent<engine::Animator>();
    (enemy ? Match().enemyZorbitList : Match().zorbitList).emplace_back(&unit.gameObject());
    return unit;
  }
  static engine::GameObject& Body(Zorbits& unit) { return unit._animator.Get()->gameObject(); }
  static CreatureLook& Look(Zorbits& unit) { return *Body(unit).GetComponent<CreatureLook>(); }
  static engine::Transform& Bar(Zorbits& unit) { return *unit.zorbitData.slider.Get()->transform().parent(); }
  // Two units face to face on the first road, too strong to fall, in a fight that has begun; their
  // bars shown, as hatching shows them.
  void LongFight(Zorbits*& ours, Zorbits*& theirs) {
    ours = &Hatched(false, 5);
    theirs = &Hatched(true, 6);
    ours->zorbitData.health = theirs->zorbitData.health = 100000;
    Frames(1);
    ASSERT_EQ(RoadRecord(1).fightersAll.size(), 2u) << "the fight did not start";
    for (Zorbits* u : {ours, theirs}) Bar(*u).gameObject().SetActive(true);
  }
};

TEST_F(Looks, AnEnemyTakesItsOwnColoursAndHornsAndTheSideItIsOnShows) {
  Zorbits& ours = Hatched(false, 2);
  Zorbits& theirs = Hatched(true, 9);
  Frames(1);
  const CreatureLook& look = Look(theirs);
  ASSERT_FALSE(look.enemyParts.empty());
  ASSERT_FALSE(look.enemyColours.empty());
  for (const auto& part : look.enemyParts) EXPECT_TRUE(part.Get()->activeSelf());
  for (const auto& r : look.enemyColours) {
    const engine::Color c = r.part.Get()->materials.at(0).color;
    EXPECT_FLOAT_EQ(c.r, r.color.r);
    EXPECT_FLOAT_EQ(c.g, r.color.g);
    EXPECT_FLOAT_EQ(c.b, r.color.b);
  }
  // The player's creature keeps the palette its template gives it, and no horns.
  const CreatureLook& mine = Look(ours);
  for (const auto& part : mine.enemyParts) EXPECT_FALSE(part.Get()->activeSelf());
  for (const auto& r : mine.enemyColours) {
    const engine::Color c = r.part.Get()->materials.at(0).color;
    EXPECT_FALSE(c.r == r.color.r && c.g == r.color.g && c.b == r.color.b) << r.part.Get()->gameObject().name;
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(Looks, FightersStepUpFaceToFaceWhileTheirUnitsStayWhereTheFightStoppedThem) {
  Zorbits *oursPtr = nullptr, *theirsPtr = nullptr;
  ASSERT_NO_FATAL_FAILURE(LongFight(oursPtr, theirsPtr));
  Zorbits &ours = *oursPtr, &theirs = *theirsPtr;
  const engine::Vec3 unitAt = ours.transform().position(), enemyAt = theirs.transform().position();
  Frames(FramesIn(1.2));
  // The units have not moved: the rules keep them a unit apart.
  EXPECT_NEAR(engine::Vec3::Distance(ours.transform().position(), unitAt), 0, 1e-5f);
  EXPECT_NEAR(engine::Vec3::Distance(theirs.transform().position(), enemyAt), 0, 1e-5f);
  // Their models have: front to front, each half of the way.
  const float gap = Body(theirs).transform.position().z - Body(ours).transform.position().z;
  EXPECT_NEAR(gap, Look(ours).reach + Look(theirs).reach, 0.02f);
  EXPECT_NEAR(Look(ours).step(), Look(theirs).step(), 1e-4f);
  EXPECT_GT(Look(ours).step(), 0.1f);
  // Each bar hangs over its own model, not its unit.
  for (Zorbits* u : {&ours, &theirs}) {
    EXPECT_NEAR(Bar(*u).position().z, Body(*u).transform.position().z, 0.02f);
    EXPECT_GT(Bar(*u).position().y, Body(*u).transform.position().y);
  }

  // Once the fight is over the survivor steps back onto its unit.
  theirs.zorbitData.health = 1;
  for (int f = 0; f < FramesIn(4) && !RoadRecord(1).fightersAll.empty(); ++f) Frames(1);
  ASSERT_TRUE(RoadRecord(1).fightersAll.empty());
  Frames(FramesIn(0.2));
  EXPECT_FLOAT_EQ(Look(ours).step(), 0);
  EXPECT_NEAR(Body(ours).transform.position().z, ours.transform().position().z, 0.06f);
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(Looks, AStandingCreatureWritesNothingYetKeepsWhatTheGameSetsAndFollowsItsUnit) {
  Zorbits& ours = Hatched(false, 2);
  Bar(ours).gameObject().SetActive(true);  // as hatching shows it
  Frames(3);
  engine::Transform& body = Body(ours).transform;
  engine::Transform& bar = Bar(ours);
  const std::uint64_t unitStamp = ours.transform().worldStamp();
  const std::uint64_t bodySerial = body.localSerial(), barSerial = bar.localSerial();
  Frames(3);
  ASSERT_EQ(ours.transform().worldStamp(), unitStamp) << "the unit was meant to stand";
  EXPECT_EQ(body.localSerial(), bodySerial) << "the model was written though nothing changed";
  EXPECT_EQ(bar.localSerial(), barSerial) << "the bar was written though nothing changed";

  // What the game sets on the model stays (the look adds nothing while there is no fight).
  body.localPosition = {0.1f, 0.2f, 0.3f};
  body.localRotation = engine::Quat::Euler(0, 30, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(body.localPosition->x, 0.1f);
  EXPECT_FLOAT_EQ(body.localPosition->y, 0.2f);
  EXPECT_FLOAT_EQ(body.localPosition->z, 0.3f);
  EXPECT_LT(engine::Quat::Angle(body.localRotation, engine::Quat::Euler(0, 30, 0)), 0.01f);

  // Moved and turned, the unit takes its bar along.
  ours.transform().localPosition = ours.transform().localPosition.get() + engine::Vec3{0, 0, 1};
  ours.transform().localRotation = engine::Quat::Euler(0, 90, 0);
  Frames(1);
  EXPECT_NEAR(bar.position().x, ours.transform().position().x, 1e-4f);
  EXPECT_NEAR(bar.position().z, ours.transform().position().z, 1e-4f);
  EXPECT_GT(bar.position().y, ours.transform().position().y);
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(Looks, AUnitGivenAnotherBarHasThatOneFollowItsModel) {
  Zorbits *oursPtr = nullptr, *theirsPtr = nullptr;
  ASSERT_NO_FATAL_FAILURE(LongFight(oursPtr, theirsPtr));
  Zorbits &ours = *oursPtr, &theirs = *theirsPtr;
  Frames(FramesIn(1.2));
  ASSERT_GT(Look(ours).step(), 0.1f);
  // The two swap bars: each look now places the other's, over its own model.
  std::swap(ours.zorbitData.slider, theirs.zorbitData.slider);
  Frames(2);
  for (Zorbits* u : {&ours, &theirs})
    EXPECT_NEAR(Bar(*u).position().z, Body(*u).transform.position().z, 0.02f);
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(Looks, AtTheEndTheWinnersHopAndTheLosersHangTheirHeads) {
  Zorbits& ours = Hatched(false, 2);
  Zorbits& theirs = Hatched(true, 12);
  Frames(1);
  const float restY = Body(ours).transform.localPosition->y;
  Match().isFinish = true;
  MatchEnd::StopAll(Match(), /*payWinners=*/false);
  MatchEnd::RaiseFlags(/*enemyFlags=*/true);  // the player has won
  float highest = restY, enemyLowest = 1e9f;
  for (int f = 0; f < FramesIn(1); ++f) {
    Frames(1);
    highest = std::max(highest, Body(ours).transform.localPosition->y);
    enemyLowest = std::min(enemyLowest, Body(theirs).transform.localPosition->y);
  }
  // The taken flags show their burst; the player's own flags show nothing.
  for (const Roads& road : Fights().roadsList) {
    const engine::Transform* gold = road.enemyFlag->transform.Find("Effect");
    const engine::Transform* smoke = road.ourFlag->transform.Find("Effect");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(smoke, nullptr);
    EXPECT_TRUE(gold->gameObject().activeSelf());
    EXPECT_FALSE(smoke->gameObject().activeSelf());
  }
  EXPECT_GT(highest, restY + 0.2f) << "the winner hops";
  EXPECT_LT(enemyLowest, restY) << "the loser sinks";
  EXPECT_GT(engine::Quat::Angle(Body(theirs).transform.localRotation, engine::Quat::Identity()), 20.0f);
  EXPECT_LT(engine::Quat::Angle(Body(ours).transform.localRotation, engine::Quat::Identity()), 0.01f);
}

TEST_F(Looks, AnEggsBandShowsItsMergeGroup) {
  Zorbits& piece = Buy(0);
  Frames(1);
  engine::GameObject* egg = piece.GetComponent<DragAndDrop>()->selfEgg.Get();
  ASSERT_NE(egg, nullptr);
  auto* look = egg->GetComponent<EggLook>();
  ASSERT_NE(look, nullptr);
  ASSERT_GE(look->groupColours.size(), 2u);
  const auto colour = [&] { return look->band.Get()->materials.at(0).color; };
  for (const std::int32_t group : {0, 1, static_cast<std::int32_t>(look->groupColours.size()), -1}) {
    piece.zorbitData.holdScript = group;
    Frames(1);
    const auto n = static_cast<std::int32_t>(look->groupColours.size());
    const engine::Color want = look->groupColours.at(static_cast<std::size_t>(((group % n) + n) % n));
    EXPECT_FLOAT_EQ(colour().r, want.r) << "group " << group;
    EXPECT_FLOAT_EQ(colour().g, want.g) << "group " << group;
    EXPECT_FLOAT_EQ(colour().b, want.b) << "group " << group;
  }
}

}  // namespace
}  // namespace battletest
