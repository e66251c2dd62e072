#pragma once
// The debug log. Lines go to the front end's sink: the runner's trace, standard error on the desktop.

#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
  // Whether lines of this level go anywhere: a sink that drops them costs a caller nothing more
  // than the question.
  virtual bool Wants(LogLevel) const { return true; }
};

// Writes every line to standard error.
class StderrLogSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

namespace Debug {
// Whether info lines are wanted: ask before building a line that costs something to format.
bool Logging();
void Log(std::string_view message);
void LogError(std::string_view message);
}  // namespace Debug

}  // namespace engine
