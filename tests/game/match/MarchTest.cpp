// The march along a road: how the path follower moves a unit forwards or backwards at its speed,
// and how a piece dropped on a road slot hatches, takes the road and lets the slot go.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/BezierPath.h"
#include "game/BattleScene.h"
#include "game/match/PathFollower.h"
#include "support/CaseName.h"

namespace battletest {
namespace {

using gametest::Near;
using gametest::SameRotation;

// ---- the follower, on a straight path of its own ----------------------------------------------

// A path 12 long from the origin along +z, and a unit to follow it. No match exists, so the
// end-of-match checks have nothing to act on.
class Follow : public gametest::GameTest {
 protected:
  static constexpr float kLength = 12;
  // Rounds to the nearest frame, because the division may land just under a whole number: 0.55 s
  // at 60 frames a second must give 33, not 32.
  static int FramesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

  void SetUp() override {
    GameTest::SetUp();
    path = Object("Road")->AddComponent<engine::BezierPath>();
    path->spacing = 0.05f;
    // The four control points lie evenly on one straight line, so a distance along the path equals
    // z and the tests can compare the two directly.
    path->SetPoints({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, kLength}});
    follower = Object("Unit")->AddComponent<PathFollower>();
  }
  // Whether this runs before or after the follower's first frame matters: only a path present at
  // the start is listened to for changes.
  void Give(float speed, bool reverse = false) {
    follower->path = path;
    follower->speed = speed;
    follower->isReverse = reverse;
  }

  engine::BezierPath* path = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(Follow, AFreshFollowerHasGoneNowhere) {
  EXPECT_FLOAT_EQ(follower->speed, 5);
  EXPECT_FALSE(follower->isReverse);
  EXPECT_EQ(follower->endOfPathInstruction, engine::EndOfPathInstruction::Loop);
  EXPECT_FLOAT_EQ(follower->DistanceTravelledRatio(), 0);
  // Without a path it does nothing at all.
  follower->transform().SetPosition({3, 4, 5});
  // The default speed is 5, so these frames would show a movement if the missing path were not
  // respected.
  Frames(10);
  EXPECT_TRUE(Near(follower->transform().position(), {3, 4, 5}));
  EXPECT_FLOAT_EQ(follower->distance(), 0);
}

class FollowSpeed : public Follow, public testing::WithParamInterface<float> {};

// At speed 4 the unit stands at 2 after 30 frames and at 4 after 60, a ratio of 4 / 12. The
// fastest case ends at 8, short of the path's end, so the end-of-path mode plays no part. Speed 0
// must stay at the start.
TEST_P(FollowSpeed, CoversItsSpeedInPathUnitsPerSecondOfGameTime) {
  const float speed = GetParam();
  Give(speed);
  Frames(30);
  EXPECT_NEAR(follower->distance(), speed * 0.5f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(follower->distance(), speed, 1e-4f);
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, speed}, 1e-3f));
  EXPECT_TRUE(SameRotation(follower->transform().rotation(), engine::Quat::Identity()));
  EXPECT_NEAR(follower->DistanceTravelledRatio(), speed / kLength, 1e-5f);
  // A stopped clock stops the march.
  world->SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(follower->distance(), speed, 1e-4f);
  world->SetTimeScale(1);
  // One more second of running clock brings exactly one more second of distance: the paused frames
  // are not made up for afterwards.
  Frames(60);
  EXPECT_NEAR(follower->distance(), 2 * speed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FollowSpeed, testing::Values(0.0f, 1.5f, 4.0f), support::CaseName());

TEST_F(Follow, BackwardsItStartsAtTheFarEndFacingTheStartAndComesBack) {
  Give(1.5f, /*reverse=*/true);
  Frames(1);
  // The first frame only places the unit at the far end; no step is taken off the distance yet.
  EXPECT_FLOAT_EQ(follower->distance(), path->length());
  EXPECT_NEAR(path->length(), kLength, 1e-3f);
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, kLength}, 0.03f));
  EXPECT_TRUE(Near(follower->transform().forward(), {0, 0, -1}, 1e-4f));
  float last = follower->distance();
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // A strict comparison in every frame, so neither a standstill nor a jump back to the far end
    // can slip through.
    EXPECT_LT(follower->distance(), last) << "frame " << i;
    last = follower->distance();
  }
  // Sixty frames after the placing frame, 1.5 units are gone: 12 - 1.5 = 10.5. The ratio is still
  // measured from the path's start, so a backward unit counts down from 1, here to 0.875.
  EXPECT_NEAR(follower->distance(), kLength - 1.5f, 1e-4f);
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, kLength - 1.5f}, 1e-3f));
  EXPECT_TRUE(Near(follower->transform().forward(), {0, 0, -1}, 1e-4f));
  EXPECT_NEAR(follower->DistanceTravelledRatio(), (kLength - 1.5f) / kLength, 1e-5f);
}

// A new enemy whose way is blocked from its first step (speed 0 behind another at the spawn) waits
// at the far end; wrapping its distance, the path's length, around to the start put it on the
// player's road slot for as long as it waited.
TEST_F(Follow, BackwardsAndBlockedFromTheFirstStepItWaitsAtTheFarEnd) {
  Give(0, /*reverse=*/true);
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    EXPECT_FLOAT_EQ(follower->distance(), path->length()) << "frame " << i;
    EXPECT_TRUE(Near(follower->transform().position(), {0, 0, kLength}, 0.03f)) << "frame " << i;
    EXPECT_TRUE(Near(follower->transform().forward(), {0, 0, -1}, 1e-4f)) << "frame " << i;
  }
  follower->speed = 1.5f;
  Frames(60);
  EXPECT_NEAR(follower->distance(), kLength - 1.5f, 1e-4f);
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, kLength - 1.5f}, 1e-3f));
}

// The overshoot is 15 - 12 = 3. Loop starts again and gives 3, Reverse walks back from the end and
// gives 12 - 3 = 9, Stop holds at 12.
struct EndCase {
  engine::EndOfPathInstruction mode;
  float at;  // where 15 units of march end up on a path of 12
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << static_cast<int>(c.mode); }
};

class FollowPastTheEnd : public Follow, public testing::WithParamInterface<EndCase> {};

TEST_P(FollowPastTheEnd, ThePlacementBeyondTheEndFollowsTheTemplatesMode) {
  Give(3);
  follower->endOfPathInstruction = GetParam().mode;
  Frames(FramesIn(5));
  // The distance itself keeps growing past the length in every mode; only the placement is
  // wrapped, mirrored or held.
  EXPECT_NEAR(follower->distance(), 15, 1e-3f);
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, GetParam().at}, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Modes, FollowPastTheEnd,
                         testing::Values(EndCase{engine::EndOfPathInstruction::Loop, 3},
                                         EndCase{engine::EndOfPathInstruction::Reverse, 9},
                                         EndCase{engine::EndOfPathInstruction::Stop, 12}),
                         support::CaseName());

TEST_F(Follow, APathChangeSnapsTheDistanceToTheClosestPointForAFollowerThatHadItsPathFromTheStart) {
  Give(0);
  Frames(1);  // its start subscribes to the path's changes
  // Off the path to the side and above, so the distance must come from the closest point on it, at
  // z 7.25. The speed is 0, so no step can blur the result.
  follower->transform().SetPosition({0.7f, 0.2f, 7.25f});
  // The same points again: the shape stays as it was, and only the notice of a change can move the
  // distance.
  path->SetPoints({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, kLength}});
  EXPECT_NEAR(follower->distance(), 7.25f, 1e-3f);
  EXPECT_NEAR(follower->DistanceTravelledRatio(), 7.25f / kLength, 1e-4f);

  // Asked directly, it does the same.
  follower->transform().SetPosition({-1, 0, 2.5f});
  follower->OnPathChanged();
  EXPECT_NEAR(follower->distance(), 2.5f, 1e-3f);
  // And the next step goes on from there.
  Frames(1);
  // The unit stood one unit to the side; the step puts it back on the path at the snapped
  // distance.
  EXPECT_TRUE(Near(follower->transform().position(), {0, 0, 2.5f}, 1e-3f));
}

TEST_F(Follow, AFollowerGivenItsPathLaterIgnoresThePathsChanges) {
  // This frame runs the follower's start while it has no path, so there is nothing to subscribe to
  // and the later assignment does not catch up on it.
  Frames(1);
  Give(0);
  Frames(1);
  follower->transform().SetPosition({0, 0, 9});
  path->SetPoints({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, kLength}});
  // A follower that listened would have snapped to 9 here.
  EXPECT_FLOAT_EQ(follower->distance(), 0);
}

TEST_F(Follow, TheRatioIsTheDistanceOverThePathsLength) {
  Give(1.5f);
  Frames(FramesIn(2));
  // Two seconds at 1.5 make 3 units, a quarter of the path.
  EXPECT_NEAR(follower->DistanceTravelledRatio(), 3 / kLength, 1e-5f);
  // On a longer path the same distance is a smaller share.
  path->SetPoints({{0, 0, 0}, {0, 0, 8}, {0, 0, 16}, {0, 0, 24}});
  follower->transform().SetPosition({0, 0, 3});
  // Position and distance are set again after the change, so the ratio is known to be 3 / 24
  // whatever the change itself did to them.
  follower->OnPathChanged();
  EXPECT_NEAR(follower->DistanceTravelledRatio(), 3.0f / 24, 1e-4f);
  // The ratio must answer 0 without a path, as there is no length to divide by.
  follower->path = nullptr;
  EXPECT_FLOAT_EQ(follower->DistanceTravelledRatio(), 0);
}

// ---- deployment on a road slot ----------------------------------------------------------------

class Deploy : public BattleTest {
 public:
  // The tutorial done, no enemies, an egg on area 0.
  void Start() {
    BootQuietRoads();
    piece = &Buy(0);
    Frames(1);
  }
  engine::GameObject& Egg() const { return *piece->GetComponent<DragAndDrop>()->selfEgg.Get(); }
  // The hatched creature model, once the drop has made it.
  engine::GameObject* Creature() const {
    engine::Animator* a = piece->_animator.Get();
    return a ? &a->gameObject() : nullptr;
  }
  void Drop(int road) { DragPiece(*piece, RoadSlotObject(road).transform.position()); }
  bool Marching() const {
    return Follower(*piece).path.Get() != nullptr && !piece->GetComponent<DragAndDrop>()->enabled() &&
           piece->GetComponent<LineCastTrack>()->enabled();
  }
  bool Listed() const {
    for (const auto& u : Match().zorbitList)
      if (u.Get() == &piece->gameObject()) return true;
    return false;
  }

  Zorbits* piece = nullptr;
};

TEST_F(Deploy, TheDropWritesTheRoadAndTheCreatureHatchesFiftyFiveHundredthsOfASecondLater) {
  Start();
  ASSERT_TRUE(Egg().activeSelf());
  ASSERT_FALSE(piece->GetComponent<LineCastTrack>()->enabled()) << "a bought egg does not sense the road";
  Drop(2);
  ASSERT_EQ(RoadSlot(2).zorbits.Get(), piece) << "the drop did not reach road 2";
  EXPECT_EQ(piece->zorbitData.roadIndex, 2);
  EXPECT_TRUE(piece->isMove);
  engine::GameObject* creature = Creature();
  ASSERT_NE(creature, nullptr);
  EXPECT_EQ(creature->transform.parent(), &piece->transform());
  // Placed there, then carried a little by the piece's shake.
  EXPECT_TRUE(Near(creature->transform.position(),
                   RoadSlotObject(2).transform.position() + engine::Vec3{0, 0.4f, 0}, 0.01f));

  // 0.55 s is 33 frames. The loop covers the first 32, in which nothing may change; the single
  // frame after it must bring the whole change at once.
  for (int frame = 1; frame < FramesIn(0.55); ++frame) {
    Frames(1);
    ASSERT_TRUE(Egg().activeSelf()) << "frame " << frame;
    ASSERT_FALSE(creature->activeSelf()) << "frame " << frame;
    ASSERT_FALSE(Marching()) << "frame " << frame;
    ASSERT_FALSE(Listed()) << "frame " << frame;
  }
  Frames(1);
  EXPECT_FALSE(Egg().activeSelf());
  EXPECT_TRUE(creature->activeSelf());
  EXPECT_TRUE(SameRotation(creature->transform.localRotation, engine::Quat::Identity()));
  EXPECT_TRUE(Marching());
  EXPECT_EQ(Follower(*piece).path.Get(), RoadSlot(2).path.Get());
  EXPECT_TRUE(Listed());
  EXPECT_TRUE(piece->GetComponent<DragAndDrop>()->isPartOfRoad);
  EXPECT_TRUE(piece->GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(piece->zorbitData.roadIndex, 2);

  // It takes road 2 from its start.
  Frames(1);
  // The first marching frame covers 1.5 / 60 = 0.025, so anything near 0.1 would mean that the
  // unit did not begin at the road's start.
  EXPECT_LT(Follower(*piece).distance(), 0.1f);
  EXPECT_TRUE(
      Near(piece->transform().position(), RoadPath(2).GetPointAtDistance(Follower(*piece).distance())));
  Frames(FramesIn(1));
  // One second more on top of that first frame: 1.5 + 0.025 = 1.525.
  EXPECT_NEAR(Follower(*piece).distance(), 1.5f + 1.5f / 60, 0.01f);
}

struct PauseCase {
  const char* name;
  int runningBefore;  // frames of running clock after the drop, before the pause
  int paused;         // frames with the clock stopped
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class DeployPaused : public Deploy, public testing::WithParamInterface<PauseCase> {};

TEST_P(DeployPaused, HatchesAfterFiftyFiveHundredthsOfASecondOfGameTimeWhateverThePause) {
  Start();
  Drop(1);
  ASSERT_EQ(RoadSlot(1).zorbits.Get(), piece);
  Frames(GetParam().runningBefore);
  world->SetTimeScale(0);
  // The longer pauses, 120 and 300 frames, outlast the whole wait of 33, so a timer running on
  // real time would hatch the egg here.
  for (int i = 0; i < GetParam().paused; ++i) {
    Frames(1);
    ASSERT_TRUE(Egg().activeSelf()) << "paused frame " << i;
    ASSERT_FALSE(Creature()->activeSelf());
  }
  world->SetTimeScale(1);
  // Tops the running frames up to 32, one short of hatching: with 10 before the pause it runs 22
  // more, with 32 before it none.
  Frames(FramesIn(0.55) - GetParam().runningBefore - 1);
  EXPECT_TRUE(Egg().activeSelf());
  EXPECT_FALSE(Marching());
  Frames(1);
  EXPECT_FALSE(Egg().activeSelf());
  EXPECT_TRUE(Creature()->activeSelf());
  EXPECT_TRUE(Marching());
}

INSTANTIATE_TEST_SUITE_P(Clock, DeployPaused,
                         testing::Values(PauseCase{"no pause", 0, 0}, PauseCase{"paused at once", 0, 120},
                                         PauseCase{"paused midway", 10, 300},
                                         PauseCase{"paused a frame before", 32, 60}),
                         support::CaseName());

TEST_F(Deploy, TheSlotStaysTakenUntilTheUnitIsMoreThanOneNineAwayAndIsFreedOnce) {
  Start();
  Drop(1);
  ASSERT_EQ(RoadSlot(1).zorbits.Get(), piece);
  Frames(FramesIn(0.55));
  ASSERT_TRUE(Marching());
  const engine::Vec3 slotAt = RoadSlotObject(1).transform.position();
  const auto away = [&] { return engine::Vec3::Distance(piece->transform().position(), slotAt); };

  int frame = 0, firstBeyond = -1, freedAt = -1;
  // Four seconds at 1.5 would cover 6 units, far more than the 1.9 needed, so the limit only ends
  // a run in which the slot is never freed.
  while (frame < FramesIn(4) && freedAt < 0) {
    Frames(1);
    ++frame;
    // The distance is measured here independently of the game, to have a frame to hold the release
    // against.
    if (firstBeyond < 0 && away() > 1.9f) firstBeyond = frame;
    if (RoadSlot(1).zorbits.Get() != piece) {
      freedAt = frame;
      break;
    }
    ASSERT_TRUE(piece->GetComponent<DragAndDrop>()->isPartOfRoad);
    ASSERT_FLOAT_EQ(Border(1).r, DragAndDrop::kOccupied.r) << "frame " << frame << ", " << away() << " away";
  }
  ASSERT_GT(firstBeyond, 1) << "the unit must start within reach of its slot";
  ASSERT_GE(freedAt, firstBeyond) << "freed " << freedAt << ", beyond 1.9 at " << firstBeyond;
  // One frame of delay is allowed, since the distance check may come before the movement within a
  // frame.
  EXPECT_LE(freedAt, firstBeyond + 1);
  EXPECT_EQ(RoadSlot(1).zorbits.Get(), nullptr);
  EXPECT_FALSE(piece->GetComponent<DragAndDrop>()->isPartOfRoad);
  EXPECT_FLOAT_EQ(Border(1).r, DragAndDrop::kFree.r);
  EXPECT_FLOAT_EQ(Border(1).b, DragAndDrop::kFree.b);

  // Only once: a piece that takes the slot afterwards keeps it while the unit walks on.
  Zorbits& next = Buy(1);
  // The slot is filled directly, without a drag. The first unit is still beyond 1.9 and moving
  // away, so a release repeated each frame would empty the slot again.
  RoadSlot(1).zorbits = &next;
  Frames(FramesIn(1));
  EXPECT_EQ(RoadSlot(1).zorbits.Get(), &next);
}

// ---- what a piece on the board senses --------------------------------------------------------

// A piece on the board, bought or made by a merge, looks out for nothing until its drop on a road
// has hatched it. An enemy waiting at its spawn is drawn on its road's slot, within reach of a piece
// lifted towards that road: a merged piece that looked out fought it from the board, and dropped on
// a road it fought before it had hatched.
struct SenseCase {
  const char* name;
  // Leaves a piece on area 0 and returns it.
  std::function<Zorbits&(BattleTest&)> place;
  friend void PrintTo(const SenseCase& c, std::ostream* os) { *os << c.name; }
};

class BoardSenses : public BattleTest, public testing::WithParamInterface<SenseCase> {
 public:
  void SetUp() override {
    BattleTest::SetUp();
    BootQuietRoads();
    piece = &GetParam().place(*this);
    Frames(1);
  }
  // A ready enemy standing still where `at` is, facing the player's end of road `road`.
  Zorbits& EnemyAt(engine::Vec3 at, int road) {
    at.y = kY;
    return MakeUnit(true, at, engine::Quat::Euler(0, 180, 0), road);
  }
  bool Fighting(int road) const {
    return RoadRecord(road).isFightCont || !RoadRecord(road).fightersAll.empty();
  }

  Zorbits* piece = nullptr;
};

TEST_P(BoardSenses, LiftedTowardsARoadAPieceStartsNoFightWithAnEnemyOnItsSlot) {
  EXPECT_FALSE(piece->GetComponent<LineCastTrack>()->enabled()) << "it senses nothing on the board";
  const engine::Vec3 slot = RoadSlotObject(0).transform.position();
  Zorbits& enemy = EnemyAt(slot, 0);
  const std::int32_t health = enemy.zorbitData.health;
  // Let go on the ground short of the slot, within the look-ahead's reach of the enemy.
  DragPiece(*piece, slot - engine::Vec3{0, 0, 1});
  for (int frame = 0; frame < FramesIn(1); ++frame) {
    ASSERT_FALSE(Fighting(0)) << "frame " << frame << " after the drop";
    Frames(1);
  }
  EXPECT_EQ(enemy.zorbitData.health, health);
  EXPECT_EQ(Slot(0).zorbits.Get(), piece) << "let go on the ground, it goes back to its area";
}

TEST_P(BoardSenses, DroppedOnARoadAPieceSensesItOnlyOnceHatched) {
  EnemyAt(RoadSlotObject(2).transform.position() + engine::Vec3{0, 0, 1.5f}, 2);
  DragPiece(*piece, RoadSlotObject(2).transform.position());
  ASSERT_EQ(RoadSlot(2).zorbits.Get(), piece) << "the drop did not reach road 2";
  for (int frame = 1; frame < FramesIn(0.55); ++frame) {
    Frames(1);
    ASSERT_FALSE(Fighting(2)) << "frame " << frame << " after the drop";
  }
  Frames(2);
  EXPECT_TRUE(Fighting(2)) << "hatched, it meets the enemy in front of it";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, BoardSenses,
    testing::Values(SenseCase{"bought", [](BattleTest& scene) -> Zorbits& { return scene.Buy(0); }},
                    SenseCase{"merged",
                              [](BattleTest& scene) -> Zorbits& {
                                Zorbits& onto = scene.Buy(0);
                                scene.Buy(1).GetComponent<DragAndDrop>()->MergeZorbits(onto.gameObject());
                                Zorbits* made = scene.Slot(0).zorbits.Get();
                                if (!made || made->zorbitData.level != 2)
                                  throw std::runtime_error("no merge");
                                return *made;
                              }}),
    support::CaseName());

}  // namespace
}  // namespace battletest
