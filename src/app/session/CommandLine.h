#pragma once
// What the two programs that run scripts share on their command line: the options both take,
// sizes written WxH, reading the script and opening the trace.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/session/Runner.h"

namespace headless {

// Where the script comes from and the trace goes; the caller's values are the defaults.
struct ScriptFiles {
  std::string script;  // a file, "-" for standard input
  std::string trace;   // a file, empty for standard output

  // The script's file, whose folder its includes are found in; empty for standard input.
  std::filesystem::path scriptFile() const {
    return script == "-" ? std::filesystem::path() : std::filesystem::path(script);
  }
};

// The frame durations --dt accepts.
inline constexpr double kMinFrameSeconds = 0.001;
inline constexpr double kMaxFrameSeconds = 1.0;

// Declares --assets, --data-dir, --memory, --seed, --dt, --screen, --script and --trace on `app`,
// each writing into `run` or `files`.
void AddRunOptions(CLI::App& app, RunOptions& run, ScriptFiles& files);

// Declares an option whose value is a size written WxH, stored into `width` and `height`.
CLI::Option* AddSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& help);

// A size written WxH with both sides positive (1080x2340); false, leaving both alone, when `text`
// is not one.
bool ParseSize(std::string_view text, int& width, int& height);

// The script at `path`, or standard input for "-"; false, with a line on `err`, when it cannot be read.
bool ReadScript(const std::string& path, std::string& text, std::ostream& err);
// The trace: the file at `path`, or standard output when `path` is empty; none, with a line on
// `err`, when the file cannot be written. `file` holds the opened file.
std::ostream* OpenTrace(const std::string& path, std::ofstream& file, std::ostream& err);
// Flushes the trace; false, with a line on `err`, when anything written to it was lost.
bool FinishTrace(std::ostream& trace, const std::string& path, std::ostream& err);

}  // namespace headless
