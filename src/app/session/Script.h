#pragma once
// The runner's script: one command a line, `#` starts a comment, a token with spaces is written in
// double quotes, `include FILE` reads another script in its place. The whole script, with every
// file it includes, is parsed before anything runs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

enum class CommandKind {
  Boot,
  Frames,
  Seconds,
  Pref,
  Content,
  Dump,
  Expect,
  Until,
  Click,
  Press,
  Move,
  Release,
  Tap,             // at screen pixels (x, y in `point`)
  TapArea,         // index in `count`
  DragAreaToArea,  // from `count` to `target`
  DragAreaToRoad,  // from `count` to road `target`
  // What a recorded sitting needs besides its input.
  Screen,   // the world's screen: width and height in `count` and `target`, its safe area in `safe`
  Seed,     // the world's seed in `seed`, before the boot
  Digest,   // the state digest a recording saw at step `count`: `digest` (16 hex digits)
  ClickAt,  // presses the topmost canvas button at the screen point, as a finger does
};

struct Command {
  CommandKind kind;
  std::size_t line;               // in its own file
  std::string file;               // the included script it was read from; empty: the script run
  std::vector<std::string> args;  // the tokens after the command word
  std::vector<bool> quoted;       // whether each of those was written in double quotes
  long long count = 0;            // frames
  double seconds = 0;             // seconds
  float x = 0, y = 0;             // a screen point
  long long target = 0;           // the area or road a drag ends on
  float safe[4] = {0, 0, 0, 0};   // a screen's safe area: x, y, width, height
  bool hasSafe = false;
  std::uint64_t seed = 0;
  std::uint64_t digest = 0;
};

// "line 3: ...", or "common/start.mm line 3: ..." for a line of an included script.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::size_t line, const std::string& message, const std::string& file = {})
      : std::runtime_error((file.empty() ? "" : file + " ") + "line " + std::to_string(line) + ": " +
                           message),
        line_(line),
        file_(file),
        message_(message) {}
  std::size_t line() const { return line_; }
  const std::string& file() const { return file_; }
  const std::string& message() const { return message_; }

 private:
  std::size_t line_;
  std::string file_;
  std::string message_;
};

// Bounds on what a script may ask for, so that a typo cannot run for ever or fill the memory:
// an hour of game time, and a script far longer than any written by hand.
inline constexpr double kMaxScriptSeconds = 3600;
inline constexpr long long kMaxScriptFrames = 1000000;
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;
// The largest screen a script may name, each way.
inline constexpr long long kMaxScreenPixels = 16384;

// Reads a whole script; false, saying why, for a folder, a read that fails or a text over
// kMaxScriptBytes.
bool ReadScriptFile(const std::filesystem::path& path, std::string& text, std::string& why);
bool ReadScriptStream(std::istream& in, std::string& text, std::string& why);

// Splits one line into tokens; quotes group, `\"` and `\\` escape inside quotes.
std::vector<std::string> Tokenize(std::string_view line, std::size_t lineNumber,
                                  std::vector<bool>* quoted = nullptr);

// `file` is where the text was read from: its includes are found beside it, and an include of it is
// a cycle. Text from standard input, or made in code, has none; its includes are found from the
// working directory. `booted`: the script goes on with a game already booted.
std::vector<Command> ParseScript(std::string_view text, const std::filesystem::path& file = {},
                                 bool booted = false);

}  // namespace headless
