#include "app/headless/BotPolicy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace headless {

namespace {

using Kind = BotChoice::Kind;

constexpr int kTopLevel = 9;  // pieces of the top level merge no further
// An enemy this near the player's end stops for nothing (the match's own rule says 11 %).
constexpr float kNoReturn = 0.11f;

BotChoice Click(const char* button) {
  BotChoice c;
  c.kind = Kind::Click;
  c.button = button;
  return c;
}

BotChoice On(Kind kind, int area, int target = -1) {
  BotChoice c;
  c.kind = kind;
  c.area = area;
  c.target = target;
  return c;
}

bool Holds(const AreaView& a) {
  return a.shown && a.owned && a.piece > 0 && a.pieceShown;
}

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

double BotPolicy::Power(int level) {
  return std::ldexp(1.0, std::clamp(level, 1, 30) - 1);
}

Danger BotPolicy::Threat(const BotView& v, int road) {
  // The road as a line from the player's end: each of the player's units meets the enemy just
  // above it, and the stronger walks on with what it has left. The enemies left over have nothing
  // more in their way.
  struct Walker {
    float ratio;
    bool enemy;
    double power;
  };
  std::vector<Walker> line;
  for (const UnitView& u : v.units)
    if (u.road == road) line.push_back({u.ratio, u.enemy, Power(u.level)});
  std::stable_sort(line.begin(), line.end(),
                   [](const Walker& a, const Walker& b) { return a.ratio < b.ratio; });
  for (bool met = true; met;) {
    met = false;
    for (std::size_t i = 0; i + 1 < line.size() && !met; ++i) {
      Walker& own = line[i];
      Walker& enemy = line[i + 1];
      if (own.enemy || !enemy.enemy) continue;
      const auto at = line.begin() + static_cast<std::ptrdiff_t>(i);
      if (own.power > enemy.power) {
        own.power -= enemy.power;
        line.erase(at + 1);
      } else if (own.power < enemy.power) {
        enemy.power -= own.power;
        line.erase(at);
      } else {
        line.erase(at, at + 2);
      }
      met = true;
    }
  }
  Danger d;
  for (const Walker& w : line)
    if (w.enemy && w.ratio < d.ratio) d = {w.ratio, w.power};
  return d;
}

int BotPolicy::RoadInDanger(const BotView& v) {
  int best = -1;
  float bestThreat = 2;
  for (std::size_t r = 0; r < v.roads.size(); ++r) {
    if (!v.roads[r].free) continue;
    const float threat = Threat(v, static_cast<int>(r)).ratio;
    if (threat < bestThreat) {
      bestThreat = threat;
      best = static_cast<int>(r);
    }
  }
  if (best >= 0) return best;
  int fewest = INT_MAX;
  for (std::size_t r = 0; r < v.roads.size(); ++r) {
    if (!v.roads[r].free) continue;
    int own = 0;
    for (const UnitView& u : v.units)
      if (!u.enemy && u.road == static_cast<int>(r)) ++own;
    if (own < fewest) {
      fewest = own;
      best = static_cast<int>(r);
    }
  }
  return best;
}

std::pair<int, int> BotPolicy::MergePair(const BotView& v, int below) {
  std::pair<int, int> best{-1, -1};
  int bestLevel = 0;
  for (std::size_t i = 0; i < v.areas.size(); ++i) {
    const AreaView& a = v.areas[i];
    if (!Holds(a) || a.piece >= std::min(kTopLevel, below) || a.piece <= bestLevel) continue;
    for (std::size_t j = i + 1; j < v.areas.size(); ++j) {
      const AreaView& b = v.areas[j];
      if (Holds(b) && b.piece == a.piece && b.group == a.group) {
        best = {static_cast<int>(j), static_cast<int>(i)};
        bestLevel = a.piece;
        break;
      }
    }
  }
  return best;
}

int BotPolicy::StrongestPiece(const BotView& v) {
  int best = -1;
  for (std::size_t i = 0; i < v.areas.size(); ++i)
    if (Holds(v.areas[i]) && (best < 0 || v.areas[i].piece > v.areas[static_cast<std::size_t>(best)].piece))
      best = static_cast<int>(i);
  return best;
}

int BotPolicy::PieceToStop(const BotView& v, double power) {
  int best = -1;
  for (std::size_t i = 0; i < v.areas.size(); ++i) {
    const AreaView& a = v.areas[i];
    if (!Holds(a) || Power(a.piece) < power) continue;
    if (best < 0 || a.piece < v.areas[static_cast<std::size_t>(best)].piece) best = static_cast<int>(i);
  }
  return best >= 0 ? best : StrongestPiece(v);
}

bool BotPolicy::PairsUp(const BotView& v, int area) {
  if (area < 0 || static_cast<std::size_t>(area) >= v.areas.size()) return false;
  int same = 0;
  for (const AreaView& b : v.areas)
    if (Holds(b) && b.group == 0 && b.piece == v.areas[static_cast<std::size_t>(area)].level) ++same;
  return same % 2 == 1;
}

int BotPolicy::EggArea(const BotView& v) {
  int best = -1;
  bool bestPairs = false;
  for (std::size_t i = 0; i < v.areas.size(); ++i) {
    const AreaView& a = v.areas[i];
    if (!a.shown || !a.owned || a.piece > 0 || a.eggPrice < 0 || a.eggPrice > v.money) continue;
    const bool pairs = PairsUp(v, static_cast<int>(i));
    const AreaView* current = best < 0 ? nullptr : &v.areas[static_cast<std::size_t>(best)];
    if (!current || (pairs && !bestPairs) || (pairs == bestPairs && a.level > current->level)) {
      best = static_cast<int>(i);
      bestPairs = pairs;
    }
  }
  return best;
}

void BotPolicy::See(const BotView& v) {
  if (!knobs_.upgradesUntaught && Contains(v.caption, "UPGRADE")) taught_ = true;
  if (!knobs_.followHints) return;
  // A hint holds for the level's next attempts, until a loss says another thing or the level is won;
  // the upgrade hint is done with once the player has been in upgrade mode for it.
  if (v.panel == BotPanel::Fail) {
    hint_ = Contains(v.failHint, "Upgrade") ? Hint::Upgrade
            : Contains(v.failHint, "Merge") ? Hint::Merge
                                            : Hint::None;
    upgradingOnHint_ = false;
  } else if (v.panel == BotPanel::Success) {
    hint_ = Hint::None;
  } else if (hint_ == Hint::Upgrade && v.panel == BotPanel::Gameplay) {
    if (v.upgradeMode) {
      upgradingOnHint_ = true;
    } else if (upgradingOnHint_) {
      hint_ = Hint::None;
      upgradingOnHint_ = false;
    }
  }
}

int BotPolicy::WeakestPiece(const BotView& v) {
  int best = -1;
  for (std::size_t i = 0; i < v.areas.size(); ++i)
    if (Holds(v.areas[i]) && (best < 0 || v.areas[i].piece < v.areas[static_cast<std::size_t>(best)].piece))
      best = static_cast<int>(i);
  return best;
}

int BotPolicy::RandomRoad(const BotView& v, std::uint64_t roll) {
  std::vector<int> free;
  for (std::size_t r = 0; r < v.roads.size(); ++r)
    if (v.roads[r].free) free.push_back(static_cast<int>(r));
  return free.empty() ? -1 : free[static_cast<std::size_t>(roll % free.size())];
}

BotChoice BotPolicy::Slip(const BotView& v, std::uint64_t roll) {
  const int piece = WeakestPiece(v);
  const int road = RandomRoad(v, roll);
  return piece >= 0 && road >= 0 ? On(Kind::Deploy, piece, road) : BotChoice{};
}

int BotPolicy::LessonUpgrade(const BotView& v) const {
  int best = -1;
  for (std::size_t i = 0; i < v.areas.size(); ++i) {
    const AreaView& a = v.areas[i];
    if (!a.owned || a.upgradePrice <= 0 || a.upgradePrice > v.money) continue;
    if (best < 0 || a.upgradePrice < v.areas[static_cast<std::size_t>(best)].upgradePrice)
      best = static_cast<int>(i);
  }
  return best;
}

int BotPolicy::UpgradeArea(const BotView& v) const {
  const bool hinted = hint_ == Hint::Upgrade;
  if (!hinted && !(knobs_.upgradesOnOwn && KnowsUpgrades())) return -1;
  // Told to upgrade, the player spends all but what the eggs need: one on every empty area, so
  // that the attempt does not start with a road it cannot answer.
  long long eggs = 0;
  if (hinted)
    for (const AreaView& a : v.areas)
      if (a.owned && a.piece == 0 && a.eggPrice > 0) eggs += a.eggPrice;
  eggs = std::max<long long>(eggs, knobs_.areaReserve);
  int best = -1;
  for (std::size_t i = 0; i < v.areas.size(); ++i) {
    const AreaView& a = v.areas[i];
    if (!a.owned || a.upgradePrice <= 0) continue;
    const long long needs = hinted ? static_cast<long long>(a.upgradePrice) + eggs
                                   : static_cast<long long>(a.upgradePrice) * knobs_.upgradeFactor;
    if (needs > v.money) continue;
    // The lowest area first, so the areas stay level with each other and their eggs pair up.
    if (best < 0 || a.level < v.areas[static_cast<std::size_t>(best)].level) best = static_cast<int>(i);
  }
  return best;
}

bool BotPolicy::WantsArea(const BotView& v) const {
  // What is kept back for the match: an egg on every area owned, and never less than the reserve.
  long long kept = 0;
  for (const AreaView& a : v.areas)
    if (a.owned && a.eggPrice > 0) kept += a.eggPrice;
  kept = std::max<long long>(kept, knobs_.areaReserve);
  for (const AreaView& a : v.areas)
    if (a.shown && a.offered && a.areaPrice >= 0 && a.areaPrice + kept <= v.money) return true;
  return false;
}

BotChoice BotPolicy::Decide(const BotView& v) const {
  switch (v.panel) {
    case BotPanel::MainMenu:
      return Click("Start Button");
    case BotPanel::Success:
      return Click("Next Level Button");
    case BotPanel::Fail:
      return Click("Retry Button");
    case BotPanel::Pause:
      return Click("Resume Button");
    case BotPanel::Gameplay:
      break;
    case BotPanel::None:
      return {};
  }
  if (v.finished) return {};
  if (v.upgradeMode) {
    int area = UpgradeArea(v);
    // The learner does what the lesson's caption asks the first time.
    if (area < 0 && knobs_.followLessons && !knobs_.upgradesUntaught && Contains(v.caption, "UPGRADE"))
      area = LessonUpgrade(v);
    return area >= 0 ? On(Kind::Upgrade, area) : Click("Done Button");
  }
  if (!v.caption.empty() && knobs_.followLessons) {
    BotChoice lesson = Tutorial(v);
    if (lesson.kind != Kind::Wait) return lesson;
  }
  return Match(v);
}

// Each caption asks for one thing; the player does just that until the next caption.
BotChoice BotPolicy::Tutorial(const BotView& v) const {
  const int egg = EggArea(v);
  if (Contains(v.caption, "BUY")) return egg >= 0 ? On(Kind::BuyEgg, egg) : BotChoice{};
  if (Contains(v.caption, "MERGE")) {
    const auto [from, to] = MergePair(v);
    if (from >= 0) return On(Kind::Merge, from, to);
    return egg >= 0 ? On(Kind::BuyEgg, egg) : BotChoice{};
  }
  if (!knobs_.upgradesUntaught && Contains(v.caption, "UPGRADE") && v.upgradeButton && LessonUpgrade(v) >= 0)
    return Click("Upgrade Button");
  if (Contains(v.caption, "DRAG")) {
    const int piece = StrongestPiece(v);
    if (piece >= 0 && !v.roads.empty() && v.roads[0].free) return On(Kind::Deploy, piece, 0);
    return egg >= 0 && piece < 0 ? On(Kind::BuyEgg, egg) : BotChoice{};
  }
  return {};
}

BotChoice BotPolicy::Match(const BotView& v) const {
  const int road = RoadInDanger(v);
  int strongestEnemy = 0;
  for (const UnitView& u : v.units)
    if (u.enemy) strongestEnemy = std::max(strongestEnemy, u.level);
  const auto [from, to] = MergePair(v, std::max(strongestEnemy, 1) + 1 + knobs_.mergePast);
  const int egg = EggArea(v);
  // The hoarder's rule: nothing goes out below this level.
  // The hoarder's rule: nothing goes out below this level, unless the board can grow no more (no
  // pair to merge, no egg it can pay for): then waiting only loses, as a hoarder soon sees.
  const bool stuck = from < 0 && egg < 0;
  const int sendFloor = knobs_.sendAbove > 0 && !stuck ? strongestEnemy + knobs_.sendAbove : 0;
  auto sendable = [&](int piece) {
    return piece >= 0 && v.areas[static_cast<std::size_t>(piece)].piece >= sendFloor;
  };

  if (road >= 0) {
    const Danger danger = Threat(v, road);
    // Past the point of no return an enemy walks through everything; nothing sent now helps.
    if (danger.ratio < knobs_.urgentRatio && danger.ratio > kNoReturn) {
      int piece = PieceToStop(v, danger.power);
      if (!sendable(piece)) piece = StrongestPiece(v);
      const bool enough = piece >= 0 && Power(v.areas[static_cast<std::size_t>(piece)].piece) >= danger.power;
      // While there is time, a merge (or the egg for one) makes a piece that wins the fight.
      if ((!enough && danger.ratio > knobs_.lastMoment) || (sendFloor > 0 && !sendable(piece))) {
        if (from >= 0) return On(Kind::Merge, from, to);
        if (egg >= 0 && PairsUp(v, egg)) return On(Kind::BuyEgg, egg);
      }
      // Anything sent at least wears the enemy down and holds it up.
      if (sendable(piece)) return On(Kind::Deploy, piece, road);
    }
  }

  if (from >= 0) return On(Kind::Merge, from, to);

  if (WantsArea(v))
    for (std::size_t i = 0; i < v.areas.size(); ++i)
      if (v.areas[i].shown && v.areas[i].offered) return On(Kind::BuyArea, static_cast<int>(i));

  // Upgrade mode stops the clock, so it is worth opening whenever an upgrade is well affordable.
  if (v.upgradeButton && UpgradeArea(v) >= 0) return Click("Upgrade Button");

  if (egg >= 0) return On(Kind::BuyEgg, egg);

  // Nothing more grows on the board: the strongest piece goes to the road that needs it most,
  // unless it is no match for the enemies about (then it waits for a merge or a weaker enemy).
  const int piece = StrongestPiece(v);
  if (piece < 0 || road < 0) return {};
  bool full = true;
  for (const AreaView& a : v.areas)
    if (a.shown && a.owned && a.piece == 0) full = false;
  if ((full || v.areas[static_cast<std::size_t>(piece)].piece > strongestEnemy) && sendable(piece))
    return On(Kind::Deploy, piece, road);
  return {};
}

}  // namespace headless
