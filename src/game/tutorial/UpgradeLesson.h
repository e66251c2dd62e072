#pragma once
// The lesson after the first four: a player who has money to spare and has never upgraded is
// shown the UPGRADE button, then, in upgrade mode, an area to upgrade and what an upgrade does.
// It uses the tutorial's finger and caption, holds nothing back (no clock, no enemies, no button)
// and is done for good when the player buys an upgrade, or after it has been shown in a few
// matches and not followed, so that a player who does not want it is not asked forever.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Fields.h"
#include "framework/base/Singleton.h"
#include "game/match/GameManager.h"

class GuidedBoard;

class UpgradeLesson : public Vandrel::Core::Singleton<UpgradeLesson> {
 public:
  // Stored like the lesson counters: absent or 0, not done; 1, done.
  static constexpr const char* kDoneKey = "tutorialUpgradeIndex";
  // The matches the lesson was shown in and not followed.
  static constexpr const char* kShownKey = "tutorialUpgradeShown";
  static constexpr const char* kButtonCaption = "TAP UPGRADE";
  static constexpr const char* kAreaCaption = "UPGRADED AREAS SELL STRONGER EGGS";

  // Offered once the money is this many times the cheapest upgrade; after a lost match, once it
  // pays for one.
  float spareFactor = 2;
  // Matches the lesson may be shown in without being followed before it is let go.
  std::int32_t matchesShown = 3;
  // Where the finger taps, from the UPGRADE button's centre, in canvas units.
  engine::Vec2 buttonOffset{150, 50};
  // Where the finger taps, from an area's centre, in world units (towards the player).
  engine::Vec3 areaOffset{0.3f, 0, -0.45f};

  // An upgrade has been bought: the lesson is done.
  void Upgraded();
  bool Done() const { return done_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& f) override {
    f("spareFactor", spareFactor);
    f("matchesShown", matchesShown);
    f("buttonOffset", buttonOffset);
    f("areaOffset", areaOffset);
  }

 private:
  enum class Step { Hidden, Button, Area };
  void OnLevelFailed();
  void NewMatch(GameManager* match);
  void EndOfShowing();
  void Show(Step step, std::int32_t area);
  void Hide();
  bool InPlay(const GameManager* match) const;
  static bool UpgradeButtonShown();
  GuidedBoard* Board();

  bool done_ = false;
  bool firstLessonsDone_ = false;  // when this match began
  bool lossPending_ = false;       // a level was lost; the next match is after a loss
  bool afterLoss_ = false;         // this match comes after a lost one
  bool shownThisMatch_ = false;
  Step step_ = Step::Hidden;
  std::int32_t pointedArea_ = -2;
  engine::Handle<GameManager> match_;
  engine::Handle<engine::Component> board_;
};
