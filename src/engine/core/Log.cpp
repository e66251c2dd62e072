/*
 * Passes debug lines to the installed sink, and throws when none is installed. Info lines are
 * dropped if the sink does not want them, while errors are written without asking.
 */
#include "engine/core/Log.h"

#include <iostream>

#include "engine/core/Installed.h"

namespace engine {

void StderrLogSink::Write(LogLevel level, std::string_view message) {
  std::cerr << (level == LogLevel::Error ? "error: " : "") << message << '\n';
}

namespace Debug {
bool Logging() {
  return Installed<LogSink>::Ref().Wants(LogLevel::Info);
}
void Log(std::string_view message) {
  LogSink& sink = Installed<LogSink>::Ref();
  if (sink.Wants(LogLevel::Info)) sink.Write(LogLevel::Info, message);
}
void LogError(std::string_view message) {
  Installed<LogSink>::Ref().Write(LogLevel::Error, message);
}
}  // namespace Debug

}  // namespace engine
