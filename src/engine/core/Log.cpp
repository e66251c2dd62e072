#include "engine/core/Log.h"

#include <iostream>

#include "engine/world/World.h"

namespace engine {

void StderrLogSink::Write(LogLevel level, std::string_view message) {
  std::cerr << (level == LogLevel::Error ? "error: " : "") << message << '\n';
}

namespace Debug {
void Log(std::string_view message) {
  World::Current().log().Write(LogLevel::Info, message);
}
void LogError(std::string_view message) {
  World::Current().log().Write(LogLevel::Error, message);
}
}  // namespace Debug

}  // namespace engine
