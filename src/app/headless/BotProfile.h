#pragma once
// Kinds of player the auto-player can be: how quick its hands are, how often it looks at the
// board, the slips it makes, what it heeds of the lessons and the lost level's hint, whether it
// upgrades unasked and how strong a piece it sends. "sharp" is the quick, careful player the
// auto-player always was; "casual" glances now and then, slips, and does what the game teaches and
// nothing more; "hoarder" sends only pieces well above the enemies about. A profile can also be
// written as a small file of `key = value` lines over one of these.

#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless/BotPolicy.h"

namespace headless {

// A pause drawn evenly between two lengths, game seconds.
struct Span {
  double from = 0;
  double to = 0;
};

struct BotProfile {
  std::string name = "sharp";
  BotKnobs knobs;  // what the player decides
  // The hands: after a move on the board, after a click during a match, when nothing is worth
  // doing, and on the lost level's panel before Retry.
  Span move{0.2, 0.45};
  Span click{0.1, 0.25};
  Span idle{0.15, 0.3};
  Span retry{0.5, 1.0};
  // Attention: a player who does not watch the match looks away for this long after every glance
  // (0: it always watches); a glance ends after `movesPerGlance` moves, or once nothing is worth
  // doing.
  Span lookAway{0, 0};
  int movesPerGlance = 1;
  // Slips, each a chance per move in a match: the lowest piece sent unmerged down a random road
  // instead of the move meant; a piece sent down a random free road instead of the one in danger.
  double unmergedSend = 0;
  double randomRoad = 0;

  bool Watches() const { return lookAway.to <= 0; }
};

// The profile of that name, or nothing for a name it does not know.
std::optional<BotProfile> NamedProfile(const std::string& name);
// The names NamedProfile knows, "sharp|casual|hoarder".
std::string ProfileNames();

// Reads `key = value` lines over `profile` (`#` starts a comment; a span is two numbers, a switch
// true or false). False, with the line and what is wrong with it on `errors`, for a key it does not
// know or a value out of range; `profile` is then unchanged.
bool ReadProfile(std::istream& in, const std::string& file, BotProfile& profile, std::ostream& errors);

}  // namespace headless
