#pragma once
// The runner's script: one command a line, `#` starts a comment, a token with spaces is written in
// double quotes. The whole script is parsed before anything runs.

#include <cstddef>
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
};

struct Command {
  CommandKind kind;
  std::size_t line;
  std::vector<std::string> args;  // the tokens after the command word
  std::vector<bool> quoted;       // whether each of those was written in double quotes
  long long count = 0;            // frames
  double seconds = 0;             // seconds
  float x = 0, y = 0;             // a screen point
  long long target = 0;           // the area or road a drag ends on
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::size_t line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Splits one line into tokens; quotes group, `\"` and `\\` escape inside quotes.
std::vector<std::string> Tokenize(std::string_view line, std::size_t lineNumber,
                                  std::vector<bool>* quoted = nullptr);

std::vector<Command> ParseScript(std::string_view text);

}  // namespace headless
