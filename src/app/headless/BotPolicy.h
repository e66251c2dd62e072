#pragma once
// How the auto-player decides, one move at a time, from what it sees: a sensible new player who
// follows the tutorial's captions, buys eggs when money allows, merges equal pieces, sends a piece
// down the road in most danger, buys the offered area and upgrades once they are well affordable,
// and goes on to the next level after a win or tries again after a loss.

#include <cstdint>
#include <string>

#include "app/headless/BotView.h"

namespace headless {

struct BotChoice {
  enum class Kind { Wait, Click, BuyEgg, BuyArea, Upgrade, Merge, Deploy };
  Kind kind = Kind::Wait;
  std::string button;  // Click: the button's name
  int area = -1;       // the area tapped; Merge, Deploy: the area of the piece dragged
  int target = -1;     // Merge: the area dropped on; Deploy: the road

  bool operator==(const BotChoice&) const = default;
};

// The thresholds of the policy; the defaults are a cautious beginner's.
struct BotKnobs {
  // An enemy within this share of its road from the player's end, with nothing in its way, calls
  // for a piece at once, before any merging: a new player answers an enemy soon after it hatches.
  float urgentRatio = 0.9f;
  // Until an enemy is this near, a piece too weak for it is merged up first rather than sent.
  float lastMoment = 0.3f;
  // The offered area is bought when this much money is left after paying for it, or the price of
  // an egg on every area owned if that is more: the match ahead needs eggs too.
  int areaReserve = 60;
  // Pieces are merged up to one level above the strongest enemy on the roads (level 2 at least),
  // and this many more: a few pieces that each win a fight answer more roads than one big one.
  int mergePast = 0;
  // An upgrade is bought when the money is at least this many times its price.
  int upgradeFactor = 2;
  // False: a player who does not know upgrades until the upgrade lesson shows them (its caption
  // names UPGRADE); that player then follows the lesson and upgrades as above.
  bool upgradesUntaught = true;
  // Opens upgrade mode unasked once it knows upgrades; false: only for the lesson or a hint.
  bool upgradesOnOwn = true;
  // Does what the tutorial's captions ask, each in its turn.
  bool followLessons = true;
  // Heeds the lost level's hint at the level's next attempts: "Upgrade ..." opens upgrade mode
  // and upgrades what the money allows, keeping an egg for every empty area (`areaReserve` at
  // least), once an attempt; "Merge ..." keeps it from sending pieces unmerged by slip (the
  // auto-player's slips).
  bool followHints = false;
  // Above 0: a piece is sent only when it is at least this many levels above the strongest enemy
  // on the roads (the lessons' piece apart).
  int sendAbove = 0;
};

// The first enemy of a road that the player's units there will not stop.
struct Danger {
  float ratio = 2;   // how far along the road from the player's end it is; 2: there is none
  double power = 0;  // what it has left after the fights on its way (a level-1 enemy is 1)
};

class BotPolicy {
 public:
  explicit BotPolicy(BotKnobs knobs = {}) : knobs_(knobs) {}

  BotChoice Decide(const BotView& v) const;
  // What the player takes in from the screen before deciding: the upgrade lesson, once seen, and
  // the lost level's hint.
  void See(const BotView& v);
  // Whether the hint it heeds asks it to merge before sending.
  bool MergeHinted() const { return hint_ == Hint::Merge; }

  // A slip: the lowest piece the player can pick up, unmerged, down a random free road (`roll`
  // picks it); Wait when there is no piece or no free road.
  static BotChoice Slip(const BotView& v, std::uint64_t roll);
  // A free road picked by `roll`; -1 when none is free.
  static int RandomRoad(const BotView& v, std::uint64_t roll);
  // The lowest-level piece the player can pick up; -1 when there is none.
  static int WeakestPiece(const BotView& v);

  // The road a piece should go down, among those with a free slot: the one whose nearest enemy
  // that the player's units there will not stop is closest to the player's end; with no such
  // enemy, the one with the fewest of the player's units. -1 when no slot is free.
  static int RoadInDanger(const BotView& v);
  // The nearest enemy of that road that the player's units there will not stop. A level is worth
  // twice the one below it.
  static Danger Threat(const BotView& v, int road);
  static double Power(int level);
  // Two pieces that merge, the highest level below `below` first: {from, to} as area indices,
  // or {-1, -1}.
  static std::pair<int, int> MergePair(const BotView& v, int below = 99);
  // The highest-level piece the player can pick up; -1 when there is none.
  static int StrongestPiece(const BotView& v);
  // The weakest piece that stops that much power (an even fight stops both), else the
  // strongest; -1 when there is none.
  static int PieceToStop(const BotView& v, double power);
  // The owned empty area to buy an egg on, or -1: one whose egg makes a pair with a lone piece,
  // else the highest-level egg affordable.
  static int EggArea(const BotView& v);
  // Whether an egg bought on that area would make a pair with a piece that has none.
  static bool PairsUp(const BotView& v, int area);

  int UpgradeArea(const BotView& v) const;
  bool WantsArea(const BotView& v) const;

 private:
  BotChoice Tutorial(const BotView& v) const;
  BotChoice Match(const BotView& v) const;

  bool KnowsUpgrades() const { return knobs_.upgradesUntaught || taught_; }
  // The upgrade the lesson asks for: any affordable one.
  int LessonUpgrade(const BotView& v) const;

  enum class Hint { None, Upgrade, Merge };

  BotKnobs knobs_;
  bool taught_ = false;
  Hint hint_ = Hint::None;
  bool upgradingOnHint_ = false;
};

}  // namespace headless
