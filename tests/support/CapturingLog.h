#pragma once
// A log sink that keeps every line it is given, for a test to read back.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace support {

struct LogLine {
  engine::LogLevel level;
  std::string message;
};

class CapturingLog final : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view message) override;

  // The messages of one level, in the order they came.
  std::vector<std::string> Messages(engine::LogLevel level) const;
  std::vector<std::string> errors() const { return Messages(engine::LogLevel::Error); }
  std::vector<std::string> infos() const { return Messages(engine::LogLevel::Info); }
  // Whether a message of either level holds `part`.
  bool Contains(std::string_view part) const;
  // Every line as "error: ..." or "info: ...", one a line, for a failure message.
  std::string Text() const;

  std::vector<LogLine> lines;
};

}  // namespace support
