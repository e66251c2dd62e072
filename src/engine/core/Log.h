#pragma once
// The debug log. Lines go to the front end's sink: the runner's trace, standard error on the desktop.

#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes every line to standard error.
class StderrLogSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

namespace Debug {
void Log(std::string_view message);
void LogError(std::string_view message);
}  // namespace Debug

}  // namespace engine
