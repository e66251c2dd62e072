/*
 * Turns script text into a flat list of checked commands. ParseScript hands the text to a Parser,
 * which cuts it into lines, splits each with Tokenize and either follows an include, recursing
 * into Parse, or fills in a Command through Read. One Parser serves the whole run, so the command
 * list, the stack of open files and the booted flag carry across includes. Problems in the text
 * are thrown as ScriptError, and the first one ends the parse. The two reading functions instead
 * return false and leave the reason in why.
 */
#include "app/session/Script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace headless {

// quoted, when given, is appended to rather than cleared, so the caller passes an empty list to
// have its entries line up with the tokens.
std::vector<std::string> Tokenize(std::string_view line, std::size_t lineNumber, std::vector<bool>* quoted) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Only a # that begins a token starts a comment: a#b stays one token, and a # inside quotes is
    // plain text.
    if (c == '#') break;
    std::string token;
    if (quoted) quoted->push_back(c == '"');
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character is kept as it stands, so "a\b" in a script gives
        // the three characters a\b, while \" adds a quote without closing the token.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
        token.push_back(d);
      }
      if (!closed) throw ScriptError(lineNumber, "unterminated quote");
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        throw ScriptError(lineNumber, "a quoted token must be followed by a space");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') throw ScriptError(lineNumber, "a quote inside a token");
        token.push_back(line[i++]);
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

namespace {

// from_chars takes no blanks and no plus, and the end check refuses leftovers such as the x in
// 12x. A value too big for long long fails through ec, with the whole-number message; one that
// fits but exceeds max gets the second message.
long long ParseCount(const std::string& s, std::size_t line, const char* what, long long max = INT32_MAX) {
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0)
    throw ScriptError(line, std::string(what) + " must be a whole number of 0 or more, not \"" + s + "\"");
  if (v > max)
    throw ScriptError(line,
                      std::string(what) + " must be at most " + std::to_string(max) + ", not \"" + s + "\"");
  return v;
}

// A finite number written as one whole token (no blanks, signs of its own or hex), or nothing.
// (strtod rather than from_chars: the web's C++ library has no from_chars for floating point. The
// characters are checked first, so its hex, "inf" and "nan" never get in; a number is read the
// same in every locale, since the game never sets one.)
std::optional<double> ParseNumber(const std::string& s) {
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // Only the checks skip the minus; strtod below reads from the start of the string and so still
  // sees it.
  if (first != last && *first == '-') ++first;  // a minus but not a plus
  if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
    return std::nullopt;
  for (const char* c = first; c != last; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c)) && *c != '.' && *c != 'e' && *c != 'E' && *c != '-' &&
        *c != '+')
      return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The character check lets through shapes such as 1.2.3 or 1e, which strtod reads only in part,
  // so end falls short of last. 1e400 is refused through ERANGE.
  if (end != last || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Within a float's range with room to spare: a point is kept as a float.
double ParseCoordinate(const std::string& s, std::size_t line) {
  auto v = ParseNumber(s);
  if (!v || *v < -1e9 || *v > 1e9)
    throw ScriptError(line, "a screen coordinate is a number from -1e9 to 1e9, not \"" + s + "\"");
  return *v;
}

double ParseSeconds(const std::string& s, std::size_t line) {
  auto v = ParseNumber(s);
  if (!v || *v < 0 || *v > kMaxScriptSeconds)
    throw ScriptError(line, "seconds must be a number from 0 to " + std::to_string(kMaxScriptSeconds) +
                                ", not \"" + s + "\"");
  return *v;
}

void Arity(const std::vector<std::string>& args, std::size_t min, std::size_t max, std::size_t line,
           const std::string& usage) {
  if (args.size() < min || args.size() > max) throw ScriptError(line, "usage: " + usage);
}

// Reads a script and, in their places, the scripts it includes, into one list of commands.
class Parser {
 public:
  Parser(const std::filesystem::path& file, bool booted) : booted_(booted) {
    if (!file.empty()) open_.push_back({file, file.lexically_normal().generic_string()});
  }

  std::vector<Command> commands;

  // `dir` is where includes are found; `name` is the file as errors name it, empty for the script run.
  void Parse(std::string_view text, const std::filesystem::path& dir, const std::string& name) {
    std::size_t lineNumber = 0;
    // An editor's UTF-8 byte-order mark is no part of the first command.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // <= rather than < gives an empty text, or the empty piece after a final newline, one pass
    // with no tokens; the break below ends the loop once a line reaches the end of the text.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      ++lineNumber;
      start = end + 1;
      std::vector<bool> quoted;
      std::vector<std::string> tokens;
      try {
        tokens = Tokenize(line, lineNumber, &quoted);
      } catch (const ScriptError& e) {
        throw ScriptError(e.line(), e.message(), name);
      }
      if (!tokens.empty() && tokens.front() == "include") {
        // This call stands outside the try blocks: an error from inside the include already names
        // its own file and line, and rebuilding it would put this file's name on it.
        Include(tokens, dir, name, lineNumber);
      } else if (!tokens.empty()) {
        Command cmd{};
        cmd.line = lineNumber;
        cmd.file = name;
        // Both lists drop the command word, so quoted[i] still describes args[i].
        cmd.args.assign(tokens.begin() + 1, tokens.end());
        cmd.quoted.assign(quoted.begin() + 1, quoted.end());
        try {
          Read(tokens.front(), cmd);
        } catch (const ScriptError& e) {
          throw ScriptError(e.line(), e.message(), name);
        }
        commands.push_back(std::move(cmd));
      }
      if (end == text.size()) break;
    }
  }

 private:
  void Include(const std::vector<std::string>& tokens, const std::filesystem::path& dir,
               const std::string& name, std::size_t lineNumber) {
    if (tokens.size() != 2) throw ScriptError(lineNumber, "usage: include FILE", name);
    const std::filesystem::path path = dir / tokens[1];
    const std::string shown = path.lexically_normal().generic_string();
    std::error_code ec;
    std::string text, why;
    // A missing file or a folder fails the first test and leaves why empty, so the message then
    // gives no reason.
    if (!std::filesystem::is_regular_file(path, ec) || !ReadScriptFile(path, text, why))
      throw ScriptError(lineNumber,
                        "cannot read the included script " + shown + (why.empty() ? "" : ": " + why), name);
    // The same file by another path (a symbolic link, "..") is still the same file.
    for (std::size_t i = 0; i < open_.size(); ++i) {
      // equivalent returns false when it fails, which counts as a different file. If the run
      // script a includes b and b includes a, the match is at i = 0 and the message reads a -> b
      // -> a.
      if (!std::filesystem::equivalent(open_[i].path, path, ec)) continue;
      std::string cycle;
      for (std::size_t j = i; j < open_.size(); ++j) cycle += open_[j].shown + " -> ";
      throw ScriptError(lineNumber, "an include cycle: " + cycle + shown, name);
    }
    // The entry stays only while the file is being read, so a script may be included twice in a
    // row but not from within itself. A throw skips the pop, but it also ends the whole parse.
    open_.push_back({path, shown});
    Parse(text, path.parent_path(), shown);
    open_.pop_back();
  }

  // Fills in one command from its word and arguments.
  void Read(const std::string& word, Command& cmd) {
    static const std::set<std::string, std::less<>> kOps = {"==", "!=", "<", "<=", ">", ">="};
    const std::size_t lineNumber = cmd.line;
    const auto& a = cmd.args;
    if (word == "boot") {
      cmd.kind = CommandKind::Boot;
      Arity(a, 0, 1, lineNumber, "boot [SCENE]");
    } else if (word == "frames") {
      cmd.kind = CommandKind::Frames;
      Arity(a, 1, 1, lineNumber, "frames N");
      cmd.count = ParseCount(a[0], lineNumber, "frames", kMaxScriptFrames);
    } else if (word == "seconds") {
      cmd.kind = CommandKind::Seconds;
      Arity(a, 1, 1, lineNumber, "seconds S");
      cmd.seconds = ParseSeconds(a[0], lineNumber);
    } else if (word == "pref") {
      cmd.kind = CommandKind::Pref;
      Arity(a, 2, 2, lineNumber, "pref KEY VALUE | pref KEY delete");
      // A value that starts with $( passes through unread, and count stays 0 for it as for delete;
      // args still holds the text.
      if (a[1] != "delete" && a[1].rfind("$(", 0) != 0) {
        long long v = 0;
        auto [p, ec] = std::from_chars(a[1].data(), a[1].data() + a[1].size(), v);
        if (ec != std::errc() || p != a[1].data() + a[1].size() || v < INT32_MIN || v > INT32_MAX)
          throw ScriptError(lineNumber,
                            "a stored value is a 32-bit integer or \"delete\", not \"" + a[1] + "\"");
        cmd.count = v;
      }
    } else if (word == "content") {
      cmd.kind = CommandKind::Content;
      Arity(a, 3, 3, lineNumber, "content FILE POINTER VALUE");
      if (a[1].empty() || a[1][0] != '/') throw ScriptError(lineNumber, "a JSON pointer starts with \"/\"");
    } else if (word == "dump") {
      cmd.kind = CommandKind::Dump;
      Arity(a, 0, 0, lineNumber, "dump");
    } else if (word == "press" || word == "move" || word == "release" ||
               (word == "tap" && !(a.size() >= 1 && a[0] == "area"))) {
      cmd.kind = word == "press"     ? CommandKind::Press
                 : word == "move"    ? CommandKind::Move
                 : word == "release" ? CommandKind::Release
                                     : CommandKind::Tap;
      Arity(a, 2, 2, lineNumber, word + " X Y");
      cmd.x = static_cast<float>(ParseCoordinate(a[0], lineNumber));
      cmd.y = static_cast<float>(ParseCoordinate(a[1], lineNumber));
    } else if (word == "tap") {
      cmd.kind = CommandKind::TapArea;
      Arity(a, 2, 2, lineNumber, "tap area I");
      cmd.count = ParseCount(a[1], lineNumber, "an area");
    } else if (word == "drag") {
      Arity(a, 4, 4, lineNumber, "drag area I area J | drag area I road R");
      if (a[0] != "area" || (a[2] != "area" && a[2] != "road"))
        throw ScriptError(lineNumber, "usage: drag area I area J | drag area I road R");
      cmd.kind = a[2] == "area" ? CommandKind::DragAreaToArea : CommandKind::DragAreaToRoad;
      cmd.count = ParseCount(a[1], lineNumber, "an area");
      cmd.target = ParseCount(a[3], lineNumber, a[2] == "area" ? "an area" : "a road");
    } else if (word == "click" && a.size() == 3 && a[0] == "at" && !cmd.quoted[0]) {
      // The quotes decide here: click "at" 1 2 falls to the plain click below and fails on its
      // argument count, while click at alone clicks the name at.
      cmd.kind = CommandKind::ClickAt;
      cmd.x = static_cast<float>(ParseCoordinate(a[1], lineNumber));
      cmd.y = static_cast<float>(ParseCoordinate(a[2], lineNumber));
    } else if (word == "click") {
      cmd.kind = CommandKind::Click;
      Arity(a, 1, 1, lineNumber, "click NAME | click at X Y");
    } else if (word == "screen") {
      cmd.kind = CommandKind::Screen;
      if (a.size() != 2 && a.size() != 6)
        throw ScriptError(lineNumber, "usage: screen W H [SAFE_X SAFE_Y SAFE_W SAFE_H]");
      cmd.count = ParseCount(a[0], lineNumber, "a screen's width", kMaxScreenPixels);
      cmd.target = ParseCount(a[1], lineNumber, "a screen's height", kMaxScreenPixels);
      if (cmd.count == 0 || cmd.target == 0) throw ScriptError(lineNumber, "a screen is at least 1x1");
      if (a.size() == 6) {
        cmd.hasSafe = true;
        for (int i = 0; i < 4; ++i) cmd.safe[i] = static_cast<float>(ParseCoordinate(a[2 + i], lineNumber));
        const double w = static_cast<double>(cmd.count), h = static_cast<double>(cmd.target);
        // Half a pixel of slack admits fractional safe areas: on a screen 1080 wide, x 0.3 with
        // width 1080.1 ends at 1080.4 and passes.
        if (cmd.safe[0] < 0 || cmd.safe[1] < 0 || cmd.safe[2] < 0 || cmd.safe[3] < 0 ||
            cmd.safe[0] + cmd.safe[2] > w + 0.5 || cmd.safe[1] + cmd.safe[3] > h + 0.5)
          throw ScriptError(lineNumber, "the safe area must lie inside the screen");
      }
    } else if (word == "seed") {
      cmd.kind = CommandKind::Seed;
      Arity(a, 1, 1, lineNumber, "seed N");
      auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), cmd.seed);
      if (ec != std::errc() || p != a[0].data() + a[0].size() || a[0].empty() || a[0][0] == '+')
        throw ScriptError(lineNumber, "a seed is a whole number from 0 to 2^64-1, not \"" + a[0] + "\"");
    } else if (word == "digest") {
      cmd.kind = CommandKind::Digest;
      Arity(a, 2, 2, lineNumber, "digest STEP HEX");
      cmd.count = ParseCount(a[0], lineNumber, "a digest's step");
      const std::string& hex = a[1];
      if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw ScriptError(lineNumber, "a digest is 16 lowercase hexadecimal digits, not \"" + hex + "\"");
      // The check above leaves exactly 64 bits of valid digits, so this cannot fail and its result
      // is not looked at.
      std::from_chars(hex.data(), hex.data() + hex.size(), cmd.digest, 16);
    } else if (word == "until") {
      cmd.kind = CommandKind::Until;
      Arity(a, 4, 4, lineNumber, "until PATH OP VALUE SECONDS");
      if (!kOps.count(a[1])) throw ScriptError(lineNumber, "unknown comparison \"" + a[1] + "\"");
      cmd.seconds = ParseSeconds(a[3], lineNumber);
    } else if (word == "expect") {
      cmd.kind = CommandKind::Expect;
      Arity(a, 3, 3, lineNumber, "expect PATH OP VALUE");
      if (!kOps.count(a[1])) throw ScriptError(lineNumber, "unknown comparison \"" + a[1] + "\"");
    } else {
      throw ScriptError(lineNumber, "unknown command \"" + word + "\"");
    }
    // The order rules come after the argument checks and follow the commands in list order,
    // included ones too, because booted_ is one flag for the whole parse. Before the boot, pref,
    // content, dump, expect, seed and screen are allowed; after it, seed, content and a second
    // boot are refused.
    if (cmd.kind == CommandKind::Boot) {
      if (booted_) throw ScriptError(lineNumber, "the game boots once per run");
      booted_ = true;
    } else if (booted_ && cmd.kind == CommandKind::Seed) {
      throw ScriptError(lineNumber, "\"seed\" is the new world's: put it before \"boot\"");
    } else if (!booted_ && cmd.kind == CommandKind::Screen) {
      // A screen before the boot is the one the world starts on.
    } else if (!booted_ && cmd.kind != CommandKind::Pref && cmd.kind != CommandKind::Content &&
               cmd.kind != CommandKind::Dump && cmd.kind != CommandKind::Expect &&
               cmd.kind != CommandKind::Seed) {
      throw ScriptError(lineNumber, "\"" + word + "\" needs a booted game: put \"boot\" first");
    } else if (booted_ && cmd.kind == CommandKind::Content) {
      throw ScriptError(lineNumber, "\"content\" changes files before they load: put it before \"boot\"");
    }
  }

  // The files being read, outermost first, so that an include of one of them is caught as a cycle.
  struct Open {
    std::filesystem::path path;
    std::string shown;
  };
  std::vector<Open> open_;
  // Starts true when the caller's game is already up, which makes a boot in the script an error.
  bool booted_;
};

}  // namespace

bool ReadScriptStream(std::istream& in, std::string& text, std::string& why) {
  text.clear();
  try {
    char buffer[1 << 14];
    while (in) {
      in.read(buffer, sizeof buffer);
      // The last read usually comes up short and sets the fail state, yet its bytes count: gcount
      // says how many there are.
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
      // Checked after each chunk, so an endless stream is stopped at most one buffer past the
      // limit.
      if (text.size() > kMaxScriptBytes) {
        why = "a script is at most " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
      }
    }
  } catch (const std::exception& e) {
    why = std::string("a read failed: ") + e.what();
    return false;
  }
  // The loop ends alike on end of input and on an error; only the bad bit tells them apart. text
  // then holds what was read so far.
  if (in.bad()) {
    why = "a read failed";
    return false;
  }
  return true;
}

bool ReadScriptFile(const std::filesystem::path& path, std::string& text, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "it cannot be opened";
    return false;
  }
  return ReadScriptStream(in, text, why);
}

// The run script gets an empty name, so its errors show a line number alone. An error leaves by
// exception, and the caller gets no partial list.
std::vector<Command> ParseScript(std::string_view text, const std::filesystem::path& file, bool booted) {
  Parser parser(file, booted);
  parser.Parse(text, file.parent_path(), "");
  // A member of a local is not moved on return by itself, so without std::move the list would be
  // copied.
  return std::move(parser.commands);
}

}  // namespace headless
