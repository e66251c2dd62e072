/*
 * Sends text to the browser's console, through a log sink that passes on each wanted message whole
 * and a stream buffer that gathers characters until a newline ends the line.
 */
#include "app/web/Console.h"

#include <emscripten.h>

namespace web {

namespace {
// clang-format off
EM_JS(void, mm_console, (int warning, const char* text, int length), {
  const line = UTF8ToString(text, length);
  if (warning) console.warn(line); else console.debug(line);
});
// clang-format on
}  // namespace

void WriteConsole(ConsoleLevel level, std::string_view line) {
  mm_console(level == ConsoleLevel::Warning ? 1 : 0, line.data(), static_cast<int>(line.size()));
}

void ConsoleLogSink::Write(engine::LogLevel level, std::string_view message) {
  if (!Wants(level)) return;
  WriteConsole(level == engine::LogLevel::Error ? ConsoleLevel::Warning : ConsoleLevel::Debug, message);
}

ConsoleLines::~ConsoleLines() {
  if (!line_.empty()) Put('\n');
}

// For eof there is nothing to add, and not_eof still returns a success value.
ConsoleLines::int_type ConsoleLines::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) Put(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

std::streamsize ConsoleLines::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
  return n;
}

void ConsoleLines::Put(char c) {
  if (c != '\n') {
    line_ += c;
    return;
  }
  // This matches compact JSON only, with no space after the colon. The same words quoted inside a
  // message have escaped quotes and do not match.
  const bool error = line_.find("\"kind\":\"error\"") != std::string::npos;
  const ConsoleLevel level = error ? ConsoleLevel::Warning : level_;
  if (level == ConsoleLevel::Warning || debug) WriteConsole(level, line_);
  line_.clear();
}

}  // namespace web
