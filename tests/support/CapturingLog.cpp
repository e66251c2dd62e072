/*
 * Messages are copied into one list as they arrive, and each query scans that list from the start
 * without changing it.
 */
#include "support/CapturingLog.h"

#include <algorithm>

namespace support {

void CapturingLog::Write(engine::LogLevel level, std::string_view message) {
  lines.push_back({level, std::string(message)});
}

std::vector<std::string> CapturingLog::Messages(engine::LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.level == level) out.push_back(l.message);
  return out;
}

// The match is case-sensitive and stays within a single message; an empty `part` matches once one
// line exists.
bool CapturingLog::Contains(std::string_view part) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.message.find(part) != std::string::npos; });
}

std::string CapturingLog::Text() const {
  std::string out;
  for (const auto& l : lines)
    out += (l.level == engine::LogLevel::Error ? "error: " : "info: ") + l.message + "\n";
  return out;
}

}  // namespace support
