// Drag, drop and merge on the board: what a drop does depends on what lies under the pointer, and
// a finished match takes no gesture at all.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/physics/Physics.h"
#include "framework/core/GameBrain.h"
#include "framework/core/states/PauseState.h"
#include "game/BoardScene.h"
#include "game/board/DragAndDrop.h"
#include "support/CaseName.h"

namespace boardtest {
namespace {

using gametest::Near;

// Start has to run before a and b are used. They are plain pointers and are not cleared when a
// merge destroys the pieces, so tests that may lose one watch it through an engine::Handle, which
// gives null once the object is gone.
class DragTest : public BoardTest {
 public:
  // Two level-1 eggs on areas 0 and 1, the tutorial done and money to spare.
  void Start(const std::function<void(engine::PrefsStore&)>& stored = {}) {
    FinishTutorial();
    prefs.inner.SetInt("money", 1'000'000);
    // Three active areas with one purchase made leave areas 0 to 2 owned and area 3 on offer. Area
    // 2 stays empty as a free place to drop on.
    prefs.inner.SetInt("activeAreas", 3);
    prefs.inner.SetInt("buyAreasCount", 1);
    // This runs after the defaults, so it can replace them, and before Boot, so the board starts
    // from its values. Setting state_0 to 8, for example, makes the egg bought on area 0 a level-8
    // piece.
    if (stored) stored(prefs.inner);
    Boot();
    a = &Buy(0);
    b = &Buy(1);
    Frames(1);
  }
  // Where a piece sits on its area: a quarter unit above the area's origin. Tests compare with it
  // to tell a returned piece from one left in the air.
  engine::Vec3 Resting(int area) const { return Area(area).transform.position() + engine::Vec3{0, 0.25f, 0}; }
  // The pointer finds a piece through its collider, so a piece whose collider stayed off after a
  // drag could not be picked up again.
  bool ColliderOn(Zorbits& piece) const { return piece.GetComponent<engine::Collider>()->enabled(); }

  Zorbits* a = nullptr;
  Zorbits* b = nullptr;
};

TEST_F(DragTest, AMergeTakesTheDraggedPiecesGroupAndNothingElseOfTheTwo) {
  Start();
  // Both pieces need the same group, because a release onto a piece of another group sends the
  // dragged one back.
  a->zorbitData.holdScript = 3;
  b->zorbitData.holdScript = 3;
  a->zorbitData.health = 1;  // hurt pieces still merge into a whole one
  b->zorbitData.health = 2;
  // The position is copied now, since b no longer exists by the time the new piece is compared
  // with it.
  const engine::Vec3 target = b->transform().position();
  engine::Handle<engine::GameObject> dragged(&a->gameObject()), hit(&b->gameObject());
  DragPiece(*a, target);
  Frames(1);

  EXPECT_EQ(dragged.Get(), nullptr);
  EXPECT_EQ(hit.Get(), nullptr);
  Zorbits* made = Piece(1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->zorbitData.level, 2);
  EXPECT_EQ(made->zorbitData.holdScript, 3);
  // Two level-1 pieces give level 2, whose data is Row(1), as rows are counted from zero. The
  // health of 1 and 2 set above is neither added up nor carried over.
  EXPECT_EQ(made->zorbitData.health, Row(1).health);
  EXPECT_EQ(made->zorbitData.damage, Row(1).damage);
  EXPECT_EQ(made->myMergeState.Get(), &Slot(1));
  EXPECT_EQ(made->transform().parent(), &Area(1).transform);
  EXPECT_TRUE(Near(made->transform().position(), target));
  EXPECT_EQ(Piece(0), nullptr);
  // Area 0 has lost its piece and offers an egg again, while area 1 is still occupied and keeps
  // its label hidden.
  EXPECT_TRUE(BuyText(0).gameObject().activeSelf());
  EXPECT_FALSE(BuyText(1).gameObject().activeSelf());
}

TEST_F(DragTest, MergeZorbitsMakesTheNextLevelInTheTargetsSlotWithTheCallersGroup) {
  Start([](engine::PrefsStore& p) {
    p.SetInt("state_0", 8);
    p.SetInt("state_1", 8);
  });
  ASSERT_EQ(a->zorbitData.level, 8);
  a->zorbitData.holdScript = 3;
  b->zorbitData.holdScript = 5;  // not checked here: that is the release's rule
  engine::Handle<engine::GameObject> caller(&a->gameObject()), target(&b->gameObject());
  // Calling the merge directly skips the release and its group check, so groups 3 and 5 do merge
  // and the caller's 3 is kept. Two level-8 pieces give level 9, described by Row(8).
  a->GetComponent<DragAndDrop>()->MergeZorbits(b->gameObject());

  // The new piece is looked up before any frame has run, so the merge must have put it in the slot
  // within the call itself. The old pieces are checked after the next frame.
  Zorbits* made = Piece(1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->zorbitData.level, 9);
  EXPECT_EQ(made->zorbitData.holdScript, 3);
  EXPECT_EQ(made->zorbitData.health, Row(8).health);
  EXPECT_EQ(made->myMergeState.Get(), &Slot(1));
  EXPECT_EQ(prefs.GetInt("tutorialMergeIndex"), 1);
  Frames(1);
  EXPECT_EQ(caller.Get(), nullptr);
  EXPECT_EQ(target.Get(), nullptr);
  EXPECT_EQ(Piece(0), nullptr);  // the dragged piece's area counts as empty
  EXPECT_EQ(Piece(1), made);
}

// A drop that must be refused. The preparation runs on a started board and returns the world
// position to drop on.
struct ReturnCase {
  const char* name;
  // Prepares the board and says where the piece on area 0 is dropped.
  std::function<engine::Vec3(DragTest&)> arrange;
  friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }
};

class DropReturns : public DragTest, public testing::WithParamInterface<ReturnCase> {};

TEST_P(DropReturns, PutsThePieceBackOnItsAreaAndLeavesTheTargetAlone) {
  Start();
  const engine::Vec3 to = GetParam().arrange(*this);
  // A release over nothing follows another rule and leaves the piece where it is, so a case that
  // missed its target would be testing something else.
  ASSERT_NE(HitAt(ScreenOf(to)), nullptr) << "the drop must land on something";
  engine::Handle<Zorbits> dragged(a), other(b);
  // These are read after the case is arranged, because a case may move the other piece first, as
  // the one that deploys it on a road does.
  const engine::Vec3 otherAt = b->transform().position();
  const std::int32_t otherLevel = b->zorbitData.level;
  DragPiece(*a, to);
  Frames(1);

  // The handles are checked first and stop the test if a piece is gone. The lines below go through
  // the plain pointers a and b.
  ASSERT_NE(dragged.Get(), nullptr) << "the dragged piece is gone";
  ASSERT_NE(other.Get(), nullptr) << "the piece under it is gone";
  EXPECT_EQ(Piece(0), a);
  EXPECT_EQ(a->myMergeState.Get(), &Slot(0));
  EXPECT_EQ(a->transform().parent(), &Area(0).transform);
  EXPECT_TRUE(Near(a->transform().position(), Resting(0)));
  EXPECT_TRUE(ColliderOn(*a));
  EXPECT_EQ(a->zorbitData.level, 1);
  EXPECT_FALSE(BuyText(0).gameObject().activeSelf());
  EXPECT_EQ(b->zorbitData.level, otherLevel);
  EXPECT_TRUE(Near(b->transform().position(), otherAt));
  // The slot may rightly hold b, in the case that deploys it first, so the check is only that a
  // did not take the slot.
  EXPECT_EQ(RoadSlot(1).zorbits.Get() == a, false);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

const ReturnCase kReturns[] = {
    {"its own area",
     [](DragTest& t) {
       // The point lies off the resting place, so the piece has to be moved back to pass the
       // position check.
       return t.Area(0).transform.position() + engine::Vec3{0.5f, 0.1f, -0.5f};
     }},
    {"the offered area, not owned", [](DragTest& t) { return t.Area(3).transform.position(); }},
    {"a piece of another merge group",
     [](DragTest& t) {
       t.a->zorbitData.holdScript = 1;
       t.b->zorbitData.holdScript = 2;
       return t.b->transform().position();
     }},
    {"an enemy-like piece, with no drag of its own",
     [](DragTest& t) {
       // The component is removed at once rather than at a later point of the frame, so b already
       // has no drag of its own when the drop happens.
       t.world->DestroyImmediate(t.b->GetComponent<DragAndDrop>());
       return t.b->transform().position();
     }},
    {"a marching piece",
     [](DragTest& t) {
       t.b->isMove = true;
       return t.b->transform().position();
     }},
    {"a road closed by the tutorial",
     [](DragTest& t) {
       t.Road(1).tag = "NoRoad";
       return t.Road(1).transform.position();
     }},
    {"a road slot still held by a deployed piece",
     [](DragTest& t) {
       t.DragPiece(*t.b, t.Road(1).transform.position());
       // GoogleTest's fatal assertions need a function returning void and this one returns a
       // position. An exception stops the case instead, before it could pass with an empty slot.
       if (t.RoadSlot(1).zorbits.Get() != t.b) throw std::runtime_error("the first piece was not deployed");
       return t.Road(1).transform.position();
     }},
};

INSTANTIATE_TEST_SUITE_P(Board, DropReturns, testing::ValuesIn(kReturns), support::CaseName());

// The closed-road case above follows the piece; this one looks at the road. The slot stays empty,
// the piece does not start to march and the border keeps the free colour.
TEST_F(DragTest, ADropOnANoRoadSlotLeavesItEmptyAndBlue) {
  Start();
  Road(1).tag = "NoRoad";
  DragPiece(*a, Road(1).transform.position());
  Frames(1);
  EXPECT_EQ(RoadSlot(1).zorbits.Get(), nullptr);
  EXPECT_FALSE(a->isMove);
  EXPECT_EQ(Border(1).r, DragAndDrop::kFree.r);
}

class BesideTheOccupant : public DragTest, public testing::WithParamInterface<int> {};

// Dropped on the area around a piece rather than on the piece: the smallest pieces merge with it.
TEST_P(BesideTheOccupant, MergesUpToLevelTwoAndReturnsAbove) {
  const int level = GetParam();
  Start([&](engine::PrefsStore& p) {
    p.SetInt("state_0", level);
    p.SetInt("state_1", level);
  });
  ASSERT_EQ(a->zorbitData.level, level);
  // The offset moves the pointer off the piece but keeps it on its area. The check that follows
  // confirms that the area is hit, as hitting the piece would be an ordinary merge.
  const engine::Vec3 beside = Area(1).transform.position() + engine::Vec3{0.55f, 0.1f, -0.55f};
  ASSERT_EQ(HitAt(ScreenOf(beside)), &Area(1));
  engine::Handle<Zorbits> dragged(a);
  DragPiece(*a, beside);
  Frames(1);
  // Levels 1 and 2 merge into 2 and 3. From level 3 on, the dragged piece goes back and both keep
  // their areas.
  if (level <= 2) {
    EXPECT_EQ(dragged.Get(), nullptr);
    EXPECT_EQ(Piece(0), nullptr);
    ASSERT_NE(Piece(1), nullptr);
    EXPECT_EQ(Piece(1)->zorbitData.level, level + 1);
    EXPECT_EQ(prefs.GetInt("tutorialMergeIndex"), 1);
  } else {
    ASSERT_NE(dragged.Get(), nullptr) << "merged";
    EXPECT_EQ(Piece(0), a);
    EXPECT_EQ(Piece(1), b);
    EXPECT_TRUE(Near(a->transform().position(), Resting(0)));
  }
}

// 2 and 3 are the two sides of the limit, and 1 and 8 lie further out on each side.
INSTANTIATE_TEST_SUITE_P(Levels, BesideTheOccupant, testing::Values(1, 2, 3, 8), support::CaseName());

TEST_F(DragTest, AReleaseOverNothingLeavesThePieceThereLiftedAndPickable) {
  Start();
  const engine::Vec3 nowhere{0, 0, -1.0f};  // between the board and the road slots
  ASSERT_EQ(HitAt(ScreenOf(nowhere)), nullptr);
  const float restingY = a->transform().position().y;
  engine::Handle<Zorbits> dragged(a);
  DragPiece(*a, nowhere);
  Frames(1);
  ASSERT_NE(dragged.Get(), nullptr);

  const engine::Vec3 at = a->transform().position();
  EXPECT_NEAR(at.y, restingY + 0.5f, 1e-4f);
  // The lift accounts for about 0.25 + 0.5 = 0.75 of the distance, so more than 1 means that the
  // piece also stayed away sideways.
  EXPECT_GT((at - Area(0).transform.position()).Magnitude(), 1.0f);
  EXPECT_TRUE(ColliderOn(*a));
  // It still belongs to its area, whose label stays hidden.
  EXPECT_EQ(Piece(0), a);
  EXPECT_EQ(a->myMergeState.Get(), &Slot(0));
  EXPECT_FALSE(BuyText(0).gameObject().activeSelf());

  // Picked up where it lies, it moves on to the empty area 2.
  ASSERT_EQ(HitAt(ScreenOf(at)), &a->gameObject());
  DragPiece(*a, Area(2).transform.position());
  Frames(1);
  EXPECT_EQ(Piece(2), a);
  EXPECT_EQ(Piece(0), nullptr);
  EXPECT_TRUE(Near(a->transform().position(), Resting(2)));
}

TEST_F(DragTest, AFinishedMatchIgnoresPressDragAndRelease) {
  Start();
  Match().isFinish = true;
  const engine::Vec3 start = a->transform().position();
  // Area 2 is owned and empty, a target that takes the piece in a running match. Only the finished
  // flag can keep it from going there.
  const engine::Vec2 from = ScreenOf(start), to = ScreenOf(Area(2).transform.position());
  Pointer(from, true);
  EXPECT_TRUE(Near(a->transform().position(), start));
  EXPECT_TRUE(ColliderOn(*a));
  for (int i = 1; i <= 6; ++i) {
    // The pointer covers the way in six equal steps: t is 0.5 at i = 3 and 1 at i = 6, when it is
    // over area 2. The piece must not follow in any of them.
    const float t = static_cast<float>(i) / 6;
    Pointer({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, true);
    EXPECT_TRUE(Near(a->transform().position(), start)) << "frame " << i;
  }
  engine::Handle<Zorbits> dragged(a);
  Pointer(to, false);
  Frames(1);
  ASSERT_NE(dragged.Get(), nullptr);
  EXPECT_TRUE(Near(a->transform().position(), start));
  EXPECT_TRUE(ColliderOn(*a));
  EXPECT_EQ(Piece(0), a);
  EXPECT_EQ(Piece(2), nullptr);
}

struct CutShortCase {
  const char* name;
  std::function<void(DragTest&)> cut;  // what happens while the piece is held up
  friend void PrintTo(const CutShortCase& c, std::ostream* os) { *os << c.name; }
};

class CutShort : public DragTest, public testing::WithParamInterface<CutShortCase> {};

// A drag the game stops halfway leaves no piece hanging in the air: it goes back to its area.
TEST_P(CutShort, ThePieceHeldUpGoesBackToItsArea) {
  Start();
  const engine::Vec2 from = ScreenOf(a->transform().position()), to = ScreenOf(Area(2).transform.position());
  Pointer(from, true);
  Pointer({(from.x + to.x) / 2, (from.y + to.y) / 2}, true);
  // The piece must be off its resting place before the cut, otherwise its return would show
  // nothing.
  ASSERT_FALSE(Near(a->transform().position(), Resting(0)));
  GetParam().cut(*this);
  // The pointer goes on to the empty area 2 and is released there, as a player's finger would. The
  // cut drag must not resume and drop the piece on it.
  Pointer(to, true);
  Pointer(to, false);
  Frames(1);
  EXPECT_TRUE(Near(a->transform().position(), Resting(0)));
  EXPECT_TRUE(ColliderOn(*a));
  EXPECT_EQ(Piece(0), a);
  EXPECT_EQ(Piece(2), nullptr);
}

const CutShortCase kCutShort[] = {
    {"the match ends", [](DragTest& t) { t.Match().isFinish = true; }},
    {"the game is paused",
     [](DragTest&) {
       Vandrel::Core::GameBrain::Instance()->SetState(Vandrel::Core::States::PauseState::Instance.get());
     }},
};

INSTANTIATE_TEST_SUITE_P(Board, CutShort, testing::ValuesIn(kCutShort), support::CaseName());

// One road slot's state and the colour it must get: white only when it is occupied and also
// carries the tag the piece looks for.
struct BorderCase {
  bool occupied;
  const char* tag;
  bool white;
};

TEST_F(DragTest, CheckBorderColourShowsOpenOccupiedSlotsWhiteAndTheRestBlue) {
  Start();
  DragAndDrop& drag = *a->GetComponent<DragAndDrop>();
  const auto apply = [&](const BorderCase(&cases)[3]) {
    for (int r = 0; r < 3; ++r) {
      Road(r).tag = cases[r].tag;
      // The same piece may fill several slots at once here, since the colour depends on whether a
      // slot has an occupant and not on which one.
      RoadSlot(r).zorbits = cases[r].occupied ? b : nullptr;
    }
    drag.checkBorderColour();
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE("road " + std::to_string(r) + " " + cases[r].tag +
                   (cases[r].occupied ? " occupied" : " empty"));
      const engine::Color want = cases[r].white ? DragAndDrop::kOccupied : DragAndDrop::kFree;
      const engine::Color got = Border(r);
      EXPECT_FLOAT_EQ(got.r, want.r);
      EXPECT_FLOAT_EQ(got.g, want.g);
      EXPECT_FLOAT_EQ(got.b, want.b);
      EXPECT_FLOAT_EQ(got.a, want.a);
      // The slot's own look, the first material, is never touched.
      EXPECT_NE(RoadSlot(r).meshRenderer->materials.at(0).color.b, want.b);
    }
  };
  // Between the two calls road 0 goes from white to blue and road 2 from blue to white, so old
  // colours must be replaced both ways. Road 1 is blue first for its tag, then for being empty.
  apply({{true, "RoadArea", true}, {true, "NoRoad", false}, {false, "RoadArea", false}});
  apply({{false, "NoRoad", false}, {false, "RoadArea", false}, {true, "RoadArea", true}});
  // An occupant destroyed counts as none.
  apply({{true, "RoadArea", true}, {true, "RoadArea", true}, {true, "RoadArea", true}});
  // All three borders were just made white, so blue afterwards comes from the new check. The slots
  // are not cleared by hand; their handles simply no longer find a piece.
  world->DestroyImmediate(&b->gameObject());
  drag.checkBorderColour();
  for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(Border(r).r, DragAndDrop::kFree.r) << "road " << r;

  // The piece's own road tag decides what counts as open.
  drag.roadTag = "Open";
  Road(0).tag = "Open";
  RoadSlot(0).zorbits = a;
  RoadSlot(1).zorbits = a;
  drag.checkBorderColour();
  EXPECT_FLOAT_EQ(Border(0).r, DragAndDrop::kOccupied.r);
  EXPECT_FLOAT_EQ(Border(1).r, DragAndDrop::kFree.r);
}

}  // namespace
}  // namespace boardtest
