/*
 * Plays whole sittings of the game without a person and records how they went. Each sitting gets
 * its own seed and Runner; a loop then reads the screen into a BotView, lets the policy decide,
 * performs the choice as a click, tap or drag, and runs frames for the time a hand would take. A
 * second reading shows whether a move on the board took, and the tallies go into the current
 * LevelRun. A sitting that ends early leaves its reason in the record, next to the levels played
 * so far.
 */
#include "app/headless/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "app/headless/BotViewReader.h"
#include "app/session/Snapshot.h"
#include "engine/world/World.h"
#include "framework/core/settings/GlobalSettingsHolder.h"

namespace headless {

namespace {

using Kind = BotChoice::Kind;

// Advances the state by a fixed step and returns a scrambled copy of it, so equal seeds give equal
// streams.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Highest(const BotView& v) {
  int top = 0;
  for (const AreaView& a : v.areas) top = std::max(top, a.piece);
  for (const UnitView& u : v.units)
    if (!u.enemy) top = std::max(top, u.level);
  return top;
}

int Owned(const BotView& v) {
  int n = 0;
  for (const AreaView& a : v.areas) n += a.owned ? 1 : 0;
  return n;
}

// Null for an index outside the board, which covers the negative index of a choice that names no
// area.
const AreaView* AreaAt(const BotView& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.areas.size() ? &v.areas[static_cast<std::size_t>(i)]
                                                                : nullptr;
}

// One sitting in progress: the runner it plays through, its own random stream for the player's
// pauses, and the record it fills.
class Sitting {
 public:
  // Keeps references to the options, the runner and the record, so all three must outlive the
  // sitting. The slip stream starts from the same seed with some bits flipped, which sets it apart
  // from the pauses.
  Sitting(const AutoPlayerOptions& options, Runner& runner, SittingRun& out)
      : options_(options),
        profile_(options.profile),
        runner_(runner),
        out_(out),
        policy_(options.profile.knobs),
        random_(out.seed),
        slips_(out.seed ^ 0x51195EEDull) {}

  void Play();

 private:
  double Now() const { return engine::World::Current().time(); }
  double Clock() const { return engine::World::Current().unscaledTime(); }
  // Rounds up to whole frames, at least one. The small subtraction absorbs floating-point error:
  // 0.1 s at 1/60 s a frame stays 6 frames even if the division lands a hair above 6.
  long long FramesFor(double seconds) const {
    return std::max(1LL, static_cast<long long>(std::ceil(seconds / runner_.frameSeconds() - 1e-9)));
  }
  // A pause between moves, between `from` and `to` seconds, as a person's hands take.
  void Pause(double from, double to) {
    // The top 53 bits over 2 to the 53rd give a fraction from 0 up to but not including 1, each
    // value exact in a double.
    const double u = static_cast<double>(SplitMix(random_) >> 11) / 9007199254740992.0;
    runner_.RunFrames(FramesFor(from + (to - from) * u));
  }
  void Pause(const Span& span) { Pause(span.from, span.to); }
  // Whether a slip of that chance happens now; the slips draw on a stream of their own, so a
  // player who never slips pauses exactly as before.
  bool Chance(double share) {
    if (share <= 0) return false;
    return static_cast<double>(SplitMix(slips_) >> 11) / 9007199254740992.0 < share;
  }
  BotChoice Slipped(const BotView& v, BotChoice c);
  LevelRun& Level() { return out_.levels.back(); }
  void NewLevel(const BotView& v);
  void StartMatch();
  void EndMatch();
  void Move(const BotView& v, const BotChoice& c);
  void Note(const BotView& v, const BotChoice& c, bool took);
  bool Count(const BotView& before, const BotView& after, const BotChoice& c);
  int CampaignLength() const;

  const AutoPlayerOptions& options_;
  const BotProfile& profile_;
  Runner& runner_;
  SittingRun& out_;
  BotPolicy policy_;
  std::uint64_t random_;
  std::uint64_t slips_;
  int glanceMoves_ = 0;  // moves since the player last looked at the board
  bool inMatch_ = false;
  // The same moment on two clocks: matchStart_ is on the game's scaled time and gives the reported
  // length, matchClock_ is on unscaled time and is held against the match limit.
  double matchStart_ = 0;
  double matchClock_ = 0;
};

int Sitting::CampaignLength() const {
  const Vandrel::Core::LevelSettings* settings = Vandrel::Core::GlobalSettingsHolder::LevelSettings();
  return settings ? static_cast<int>(settings->Levels.size()) : 1;
}

void Sitting::NewLevel(const BotView& v) {
  LevelRun run;
  // Only the first level is numbered from the view; later ones count on from it, so a level index
  // of 4 gives 5, then 6, then 7.
  run.level = out_.levels.empty() ? std::max(v.levelIndex, 0) + 1 : out_.levels.back().level + 1;
  run.title = v.levelTitle;
  if (out_.levels.empty()) out_.firstLevel = run.level;
  run.moneyStart = v.money;
  run.moneyEnd = v.money;
  out_.levels.push_back(run);
}

void Sitting::StartMatch() {
  Level().attempts += 1;
  inMatch_ = true;
  matchStart_ = Now();
  matchClock_ = Clock();
}

// Does nothing when no match is running, so a screen that may follow a match can call it without
// asking first.
void Sitting::EndMatch() {
  if (!inMatch_) return;
  inMatch_ = false;
  Level().matchSeconds += Now() - matchStart_;
  Level().matches.push_back(Now() - matchStart_);
}

void Sitting::Play() {
  const int target = options_.levels > 0 ? options_.levels : CampaignLength();
  out_.levelsMeant = target;
  int won = 0;
  double idleSince = Clock();
  while (won < target) {
    // A scene that came up with errors (after the loading screen, say) is no game to play.
    if (runner_.startupFailed()) {
      out_.stopped = "the game could not start";
      out_.broken = true;
      return;
    }
    const BotView v = BotViewReader::Read();
    if (!out_.levels.empty()) Level().highestCreature = std::max(Level().highestCreature, Highest(v));
    if (inMatch_ && Clock() - matchClock_ > options_.matchLimit) {
      out_.stopped = "a match of level " + std::to_string(Level().level) + " ran past " +
                     std::to_string(static_cast<int>(options_.matchLimit)) + " s";
      return;
    }
    // Any panel restarts the idle clock, so only 30 s on end without one stop the sitting.
    if (v.panel != BotPanel::None) idleSince = Clock();
    if (Clock() - idleSince > 30) {
      out_.stopped = "no screen to play on for 30 s";
      return;
    }
    // The policy sees each view before it decides, even when the choice is then dropped for a look
    // away.
    policy_.See(v);
    const BotChoice c = policy_.Decide(v);
    switch (v.panel) {
      case BotPanel::MainMenu:
        EndMatch();
        // A menu reached again without a win belongs to the same level and counts as another
        // attempt at it.
        if (out_.levels.empty() || Level().won) NewLevel(v);
        runner_.ClickButton(c.button);
        runner_.RunFrames(1);
        StartMatch();
        break;
      case BotPanel::Success:
        EndMatch();
        Level().won = true;
        runner_.ClickButton(c.button);
        runner_.RunFrames(1);
        // Read again after the click's frame, so that money arriving with the click is counted in
        // the level it was won on.
        Level().moneyEnd = BotViewReader::Read().money;
        won += 1;
        break;
      case BotPanel::Fail:
        EndMatch();
        Level().moneyEnd = v.money;
        // Checked before the retry: with a limit of 3, the first two losses are retried and the
        // third ends the sitting.
        if (Level().attempts >= options_.maxAttempts) {
          out_.stopped = "level " + std::to_string(Level().level) + " lost " +
                         std::to_string(Level().attempts) + " times";
          return;
        }
        Pause(profile_.retry);
        runner_.ClickButton(c.button);
        runner_.RunFrames(1);
        StartMatch();
        break;
      case BotPanel::Gameplay:
        // A setup script may have started the match already.
        if (out_.levels.empty()) {
          NewLevel(v);
          StartMatch();
        }
        // A player who does not watch looks away after a glance's moves, or when nothing is worth
        // doing; a lesson or upgrade mode holds its eyes.
        if (!profile_.Watches() && !v.upgradeMode && v.caption.empty() && !v.finished &&
            (c.kind == Kind::Wait || glanceMoves_ >= profile_.movesPerGlance)) {
          // The choice just made is dropped, and after the pause the loop decides afresh from a
          // new view. With three moves per glance, three are made and the fourth pass looks away.
          glanceMoves_ = 0;
          Pause(profile_.lookAway);
          break;
        }
        ++glanceMoves_;
        Move(v, Slipped(v, c));
        break;
      case BotPanel::Pause:
        runner_.ClickButton(c.button);
        runner_.RunFrames(1);
        break;
      case BotPanel::None:
        runner_.RunFrames(FramesFor(0.1));
        break;
    }
  }
}

// Performs the gesture, lets one frame take it in, then has Count compare a fresh view with the
// old one before the hand rests. An area or target outside the board makes no gesture, but the
// move is still judged and traced.
void Sitting::Move(const BotView& v, const BotChoice& c) {
  const AreaView* area = AreaAt(v, c.area);
  switch (c.kind) {
    case Kind::Wait:
      Pause(profile_.idle);
      return;
    case Kind::Click:
      runner_.ClickButton(c.button);
      runner_.RunFrames(1);
      Note(v, c, true);
      Pause(profile_.click);
      return;
    case Kind::BuyEgg:
    case Kind::BuyArea:
    case Kind::Upgrade:
      if (area) runner_.Tap(area->point);
      break;
    case Kind::Merge:
      if (const AreaView* onto = AreaAt(v, c.target); area && onto)
        runner_.Drag(area->piecePoint, onto->piecePoint);
      break;
    case Kind::Deploy:
      if (area && c.target >= 0 && static_cast<std::size_t>(c.target) < v.roads.size())
        runner_.Drag(area->piecePoint, v.roads[static_cast<std::size_t>(c.target)].point);
      break;
  }
  runner_.RunFrames(1);
  Note(v, c, Count(v, BotViewReader::Read(), c));
  Pause(profile_.move);
}

// The move made instead of the one meant, now and then: a lesson or upgrade mode has the player's
// care, and a player told to merge before sending sends nothing unmerged.
BotChoice Sitting::Slipped(const BotView& v, BotChoice c) {
  if (v.upgradeMode || !v.caption.empty() || v.finished || c.kind == Kind::Click) return c;
  // The hint is tested first, so a hinted player draws no random number here. The slip itself
  // takes a second draw, and one that comes back as Wait leaves the meant move to the road check
  // below.
  if (!policy_.MergeHinted() && Chance(profile_.unmergedSend)) {
    const BotChoice slip = BotPolicy::Slip(v, SplitMix(slips_));
    if (slip.kind != Kind::Wait) return slip;
  }
  if (c.kind == Kind::Deploy && Chance(profile_.randomRoad)) {
    const int road = BotPolicy::RandomRoad(v, SplitMix(slips_));
    if (road >= 0) c.target = road;
  }
  return c;
}

// Each move in the trace, for reading a sitting back.
void Sitting::Note(const BotView& v, const BotChoice& c, bool took) {
  // Indexed by the value of Kind, so the names must stay in the order of that enum.
  static constexpr const char* kNames[] = {"wait",    "click", "buyEgg", "buyArea",
                                           "upgrade", "merge", "deploy"};
  nlohmann::ordered_json line{{"move", kNames[static_cast<int>(c.kind)]}, {"money", v.money}};
  if (c.area >= 0) line["area"] = c.area;
  if (c.target >= 0) line["target"] = c.target;
  if (!c.button.empty()) line["button"] = c.button;
  if (!took) line["missed"] = true;
  runner_.trace().Line("bot", line);
  if (options_.snapshots)
    runner_.trace().Line("snapshot", TakeSnapshot({engine::World::Current().activeScene(), nullptr}));
}

// What a move did, as the screen shows it after.
// Whether it did it.
bool Sitting::Count(const BotView& before, const BotView& after, const BotChoice& c) {
  const AreaView* was = AreaAt(before, c.area);
  const AreaView* now = AreaAt(after, c.area);
  if (!was || !now) return false;
  LevelRun& run = Level();
  bool done = false;
  switch (c.kind) {
    case Kind::BuyEgg:
      done = now->piece > 0;
      run.eggs += done;
      break;
    case Kind::BuyArea:
      done = Owned(after) > Owned(before);
      run.areasBought += done;
      break;
    case Kind::Upgrade:
      done = now->level > was->level;
      run.upgrades += done;
      break;
    case Kind::Merge: {
      const AreaView* onto = AreaAt(after, c.target);
      // Merging two pieces of 3 must leave the source empty and a 4 on the target; anything else
      // counts as not done.
      done = now->piece == 0 && onto && onto->piece == was->piece + 1;
      run.merges += done;
      break;
    }
    case Kind::Deploy:
      // The piece must have left its area and the road must be taken. A negative target becomes a
      // huge index in the cast and fails the bounds check.
      done = now->piece == 0 && static_cast<std::size_t>(c.target) < after.roads.size() &&
             !after.roads[static_cast<std::size_t>(c.target)].free;
      run.deployments += done;
      break;
    case Kind::Wait:
    case Kind::Click:
      return true;
  }
  // A match that ended under the finger is no fault of the move.
  if (!done && !after.finished) run.misses += 1;
  return done || after.finished;
}

}  // namespace

// Walks the stream from the base seed: index 0 gets its first number, index 2 its third. A
// sitting's seed depends on nothing but these two arguments, so one can be replayed without
// playing those before it.
std::uint64_t AutoPlayer::SittingSeed(std::uint64_t seed, int index) {
  std::uint64_t state = seed;
  std::uint64_t mixed = SplitMix(state);
  for (int i = 0; i < index; ++i) mixed = SplitMix(state);
  return mixed;
}

SittingRun AutoPlayer::PlaySitting(int index) {
  SittingRun out;
  out.seed = SittingSeed(options_.run.seed, index);
  RunOptions run = options_.run;
  // Sittings keep their settings in memory unless the options ask for the disk; a run already set
  // to memory stays so.
  run.memory = run.memory || !options_.onDisk;
  run.seed = out.seed;
  Runner runner(run, trace_);
  try {
    if (!options_.setupScript.empty()) {
      std::ostringstream diagnostics;
      if (int status = runner.RunScript(options_.setupScript, diagnostics); status != kOk) {
        out.stopped = "the setup script stopped with status " + std::to_string(status) +
                      (diagnostics.str().empty() ? "" : ": " + diagnostics.str());
        out.broken = true;
        return out;
      }
    }
    // Comes after the setup script and before the boot, and a failure here ends the sitting before
    // any play.
    if (!runner.OpenStore()) {
      out.stopped = "the stored settings could not be opened";
      out.broken = true;
      return out;
    }
    // The setup script may have brought up a world already, and play then goes on from where it
    // left off.
    if (!runner.world()) runner.BootGame();
    Sitting(options_, runner, out).Play();
  } catch (const std::exception& e) {
    // The record was filled by reference, so the levels played before the exception are still
    // returned.
    out.stopped = std::string("the game failed: ") + e.what();
    out.broken = true;
  }
  return out;
}

}  // namespace headless
