#pragma once
// The auto-player: plays sittings of the game through the runner as a new player would, with taps,
// drags and button clicks only, deciding each move from what the screen shows (BotPolicy). A
// sitting starts from a fresh device (or from what a device's stored settings hold), plays a number
// of levels in a row, carrying money, board and progress as a player's are, and ends when they are
// won, or when a level has used up its attempts. One seed gives the same sitting, byte for byte.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/BotPolicy.h"
#include "app/headless/BotProfile.h"
#include "app/session/Runner.h"

namespace headless {

// One level as one sitting played it, over all its attempts.
struct LevelRun {
  // Its place in the campaign (1: the list's first level), counting on past the list's end when a
  // sitting plays it again.
  int level = 0;
  std::string title;  // as the HUD shows it
  int attempts = 0;
  bool won = false;
  double matchSeconds = 0;  // game seconds, over all attempts
  int moneyStart = 0;       // before the first attempt
  int moneyEnd = 0;         // on leaving the level, with the prize paid
  int eggs = 0;
  int merges = 0;
  int deployments = 0;
  int upgrades = 0;
  int areasBought = 0;
  int highestCreature = 0;      // the highest level of the player's pieces seen
  int misses = 0;               // moves that changed nothing on the screen
  std::vector<double> matches;  // each attempt's game seconds, in order
};

struct SittingRun {
  std::uint64_t seed = 0;
  int firstLevel = 0;  // the levels the sitting set out to play, by place in the campaign
  int levelsMeant = 0;
  std::vector<LevelRun> levels;
  // Empty when the sitting played all its levels; otherwise why it stopped.
  std::string stopped;
  // It stopped because the game or the setup script failed, not because the player gave up.
  bool broken = false;
};

struct AutoPlayerOptions {
  RunOptions run;  // the runner's options
  // The sittings play one after another on the stored settings of `run` (one device, its
  // progress carried from sitting to sitting); otherwise each keeps its settings in memory.
  bool onDisk = false;
  int levels = 0;           // levels a sitting plays; 0: the campaign's list once
  int maxAttempts = 10;     // attempts at one level before the sitting gives up
  double matchLimit = 900;  // seconds of frames one match may take before the sitting gives up
  std::string setupScript;  // run first in each sitting: stored settings, a boot, moves
  bool snapshots = false;   // a snapshot in the trace after every move
  BotProfile profile;       // the kind of player
};

class AutoPlayer {
 public:
  AutoPlayer(AutoPlayerOptions options, std::ostream& trace) : options_(std::move(options)), trace_(trace) {}

  // Plays one sitting; the sitting's own seed comes from the run's seed and `index`.
  SittingRun PlaySitting(int index);
  static std::uint64_t SittingSeed(std::uint64_t seed, int index);

 private:
  AutoPlayerOptions options_;
  std::ostream& trace_;
};

}  // namespace headless
