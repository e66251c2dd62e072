#pragma once
// What the game writes, on the page's console at its own level: the debug log and the runner's
// trace (analytics events) at the debug level, written only when the page is opened with `?debug`
// (a line a blow of every fight would otherwise cost a call into the console each); what went
// wrong (an error logged, a trace's error line) always, as a warning.

#include <streambuf>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace web {

enum class ConsoleLevel { Debug, Warning };

void WriteConsole(ConsoleLevel level, std::string_view line);

class ConsoleLogSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view message) override;
  bool Wants(engine::LogLevel level) const override { return debug || level == engine::LogLevel::Error; }
  bool debug = false;  // the debug level is written
};

// A stream's lines to the console, one message a line: a trace's error lines as warnings, the
// others at `level`.
class ConsoleLines final : public std::streambuf {
 public:
  explicit ConsoleLines(ConsoleLevel level) : level_(level) {}
  ~ConsoleLines() override;
  bool debug = false;  // lines at the debug level are written

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void Put(char c);
  ConsoleLevel level_;
  std::string line_;
};

}  // namespace web
