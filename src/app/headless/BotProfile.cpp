/*
 * Supplies the auto-player's profiles, either built in and looked up by name or read from text of
 * "key = value" lines. The built-in ones start from a default profile and change just the fields
 * that make that player different. For text, a table pairs each key with a reader, made by small
 * factories that check the value's form and range before it reaches the field. The line loop looks
 * keys up in that table, collects complaints with their line numbers, and hands the result over
 * when the whole input was good.
 */
#include "app/headless/BotProfile.h"

#include <cmath>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace headless {

namespace {

BotProfile Casual() {
  BotProfile p;
  p.name = "casual";
  // Slower hands, and a look at the board every two or three seconds: a few moves, then the
  // phone's other business.
  p.move = {0.3, 0.6};
  p.click = {0.3, 0.6};
  p.idle = {0.3, 0.6};
  p.retry = {1.0, 2.5};
  p.lookAway = {2.0, 3.0};
  p.movesPerGlance = 4;
  p.unmergedSend = 0.15;
  p.randomRoad = 0.1;
  // Upgrades only as the game teaches them: the lesson, and the lost level's hint.
  p.knobs.upgradesUntaught = false;
  p.knobs.upgradesOnOwn = false;
  p.knobs.followHints = true;
  return p;
}

// With mergePast at 1, a strongest enemy of level 3 lets two level-4 pieces merge into a level 5,
// which is just the level that sendAbove 2 asks for. Change one and the other may need to follow.
BotProfile Hoarder() {
  BotProfile p;
  p.name = "hoarder";
  p.knobs.sendAbove = 2;
  p.knobs.mergePast = 1;  // merges as far as it sends
  return p;
}

// The carriage return counts as a space, so files with Windows line ends read the same. Text of
// nothing but spaces gives an empty string.
std::string TrimSpaces(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One key of a profile file: reads its value text into the profile, or says what is wrong.
struct ProfileKey {
  const char* name;
  // Returns an empty string on success, otherwise the complaint, without the key's name.
  std::function<std::string(const std::string&, BotProfile&)> read;
};

// Both bounds are allowed, and `out` changes only on success. Reading on into `rest` refuses
// trailing text such as "3 x", and the finite test matters because a NaN would pass both range
// comparisons.
std::string ReadProfileNumber(const std::string& text, double low, double high, double& out) {
  std::istringstream in(text);
  double x = 0;
  std::string rest;
  if (!(in >> x) || (in >> rest) || !std::isfinite(x)) return "expects a number";
  if (x < low || x > high) {
    std::ostringstream why;
    why << "expects a number from " << low << " to " << high;
    return why.str();
  }
  out = x;
  return {};
}

// The reader outlives this call, so it captures by value; `name` is kept as a bare pointer and
// must point to lasting text, such as a literal.
ProfileKey NumberKey(const char* name, double low, double high, std::function<double&(BotProfile&)> field) {
  return {name, [=](const std::string& text, BotProfile& p) {
            return ReadProfileNumber(text, low, high, field(p));
          }};
}

// Goes through a local double so that a fraction never reaches the field: "2.5" is refused, "3.0"
// gives 3. The range check comes before the cast, which keeps the cast within int.
ProfileKey WholeKey(const char* name, int low, int high, std::function<int&(BotProfile&)> field) {
  return {name, [=](const std::string& text, BotProfile& p) {
            double x = 0;
            std::string why = ReadProfileNumber(text, low, high, x);
            if (why.empty() && x != std::floor(x)) why = "expects a whole number";
            if (why.empty()) field(p) = static_cast<int>(x);
            return why;
          }};
}

ProfileKey ShareKey(const char* name, std::function<float&(BotProfile&)> field) {
  return {name, [=](const std::string& text, BotProfile& p) {
            double x = 0;
            std::string why = ReadProfileNumber(text, 0, 1, x);
            if (why.empty()) field(p) = static_cast<float>(x);
            return why;
          }};
}

// Takes the two numbers separated by spaces, as in "0.3 0.6"; equal ends are accepted.
ProfileKey SpanKey(const char* name, double high, std::function<Span&(BotProfile&)> field) {
  return {name, [=](const std::string& text, BotProfile& p) -> std::string {
            std::istringstream in(text);
            Span s;
            std::string rest;
            if (!(in >> s.from >> s.to) || (in >> rest) || !std::isfinite(s.from) || !std::isfinite(s.to))
              return "expects two numbers of seconds, the shortest and the longest";
            if (s.from < 0 || s.to < s.from || s.to > high) {
              std::ostringstream why;
              why << "expects 0 <= shortest <= longest <= " << high;
              return why.str();
            }
            field(p) = s;
            return {};
          }};
}

ProfileKey SwitchKey(const char* name, std::function<bool&(BotProfile&)> field) {
  return {name, [=](const std::string& text, BotProfile& p) -> std::string {
            if (text != "true" && text != "false") return "expects true or false";
            field(p) = text == "true";
            return {};
          }};
}

// Built once, at the first call. The lambdas spell out their reference return types because a
// deduced one would be a copy, and the readers must write into the profile itself.
const std::vector<ProfileKey>& ProfileKeys() {
  static const std::vector<ProfileKey> keys{
      {"name",
       [](const std::string& text, BotProfile& p) -> std::string {
         if (text.empty()) return "expects a name";
         p.name = text;
         return {};
       }},
      SpanKey("move", 10, [](BotProfile& p) -> Span& { return p.move; }),
      SpanKey("click", 10, [](BotProfile& p) -> Span& { return p.click; }),
      SpanKey("idle", 10, [](BotProfile& p) -> Span& { return p.idle; }),
      SpanKey("retry", 30, [](BotProfile& p) -> Span& { return p.retry; }),
      SpanKey("lookAway", 30, [](BotProfile& p) -> Span& { return p.lookAway; }),
      WholeKey("movesPerGlance", 1, 100, [](BotProfile& p) -> int& { return p.movesPerGlance; }),
      NumberKey("unmergedSend", 0, 1, [](BotProfile& p) -> double& { return p.unmergedSend; }),
      NumberKey("randomRoad", 0, 1, [](BotProfile& p) -> double& { return p.randomRoad; }),
      SwitchKey("followLessons", [](BotProfile& p) -> bool& { return p.knobs.followLessons; }),
      SwitchKey("followHints", [](BotProfile& p) -> bool& { return p.knobs.followHints; }),
      SwitchKey("upgradesOnOwn", [](BotProfile& p) -> bool& { return p.knobs.upgradesOnOwn; }),
      SwitchKey("upgradesUntaught", [](BotProfile& p) -> bool& { return p.knobs.upgradesUntaught; }),
      WholeKey("sendAbove", 0, 9, [](BotProfile& p) -> int& { return p.knobs.sendAbove; }),
      WholeKey("mergePast", 0, 9, [](BotProfile& p) -> int& { return p.knobs.mergePast; }),
      WholeKey("areaReserve", 0, 1000000, [](BotProfile& p) -> int& { return p.knobs.areaReserve; }),
      WholeKey("upgradeFactor", 1, 100, [](BotProfile& p) -> int& { return p.knobs.upgradeFactor; }),
      ShareKey("urgentRatio", [](BotProfile& p) -> float& { return p.knobs.urgentRatio; }),
      ShareKey("lastMoment", [](BotProfile& p) -> float& { return p.knobs.lastMoment; }),
  };
  return keys;
}

}  // namespace

std::optional<BotProfile> NamedProfile(const std::string& name) {
  if (name == "sharp") return BotProfile{};
  if (name == "casual") return Casual();
  if (name == "hoarder") return Hoarder();
  return std::nullopt;
}

// Kept by hand in step with the names NamedProfile accepts.
std::string ProfileNames() {
  return "sharp|casual|hoarder";
}

// Keys not mentioned keep the values `profile` came with, and a repeated key takes its last value.
// A bad line doesn't end the reading, so one pass reports them all.
bool ReadProfile(std::istream& in, const std::string& file, BotProfile& profile, std::ostream& errors) {
  BotProfile read = profile;
  std::string line;
  bool ok = true;
  for (int number = 1; std::getline(in, line); ++number) {
    // Cut before the line is split, so no value can contain a '#'.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = TrimSpaces(line);
    if (line.empty()) continue;
    const auto equals = line.find('=');
    const std::string key = TrimSpaces(line.substr(0, equals));
    std::string why;
    if (equals == std::string::npos) {
      why = "expects key = value";
    } else {
      // Only the first '=' splits the line: "name = a=b" gives the name "a=b".
      const std::string value = TrimSpaces(line.substr(equals + 1));
      // Stands unless a key matches below and replaces it with its reader's answer.
      why = "no such key \"" + key + "\"";
      for (const ProfileKey& k : ProfileKeys())
        if (key == k.name) {
          why = k.read(value, read);
          if (!why.empty()) why = key + " " + why;
          break;
        }
    }
    if (!why.empty()) {
      errors << file << ':' << number << ": " << why << '\n';
      ok = false;
    }
  }
  // One bad line leaves the caller's profile wholly as it was.
  if (ok) profile = read;
  return ok;
}

}  // namespace headless
