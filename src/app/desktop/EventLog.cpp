/*
 * Each event becomes one JSON object on its own line, stamped with the wall clock and flushed at
 * once, so lines already written outlast a crash of the game.
 */
#include "app/desktop/EventLog.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace desktop {

namespace {
double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

EventLog::EventLog(const std::string& path) {
  // A folder that can't be made isn't reported here: the open below then fails too, and each event
  // returns early on the bad stream.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  out_.open(path, std::ios::app | std::ios::binary);
}

void EventLog::SdkInitialized(std::string_view sdk) {
  if (!out_) return;
  nlohmann::ordered_json line{{"time", Now()}, {"kind", "sdk"}, {"sdk", sdk}};
  out_ << line.dump() << '\n' << std::flush;
}

void EventLog::Progression(engine::ProgressionStatus status, std::string_view name) {
  if (!out_) return;
  nlohmann::ordered_json line{
      {"time", Now()}, {"kind", "analytics"}, {"status", engine::ToString(status)}, {"name", name}};
  out_ << line.dump() << '\n' << std::flush;
}

}  // namespace desktop
