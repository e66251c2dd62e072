#include "app/session/CommandLine.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>

namespace headless {

void AddRunOptions(CLI::App& app, RunOptions& run, ScriptFiles& files) {
  app.add_option("--assets", run.assetsDir, "content root")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", run.dataDir, "folder of the stored settings");
  app.add_flag("--memory", run.memory, "keep the stored settings in memory");
  app.add_option("--seed", run.seed, "seed of the run's random source");
  // A frame between a millisecond and a second: anything else stops the clock or never ends a step.
  const CLI::Validator isFrame(
      [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        const bool ok = !text.empty() && end == text.c_str() + text.size() && v >= kMinFrameSeconds &&
                        v <= kMaxFrameSeconds;
        return ok ? std::string() : "a frame lasts from 0.001 to 1 seconds, not " + text;
      },
      "SECONDS");
  app.add_option("--dt", run.dt, "frame duration of the script, in seconds")->check(isFrame);
  AddSizeOption(app, "--screen", run.screenWidth, run.screenHeight, "screen size, WxH");
  app.add_option("--script", files.script, "runner script, - for standard input");
  app.add_option("--trace", files.trace, "trace file (default standard output)");
  app.add_flag("--trace-prefs", run.tracePrefs,
               "a prefs line in the trace each time a frame or a click changes the stored settings, "
               "written before they are stored");
}

CLI::Option* AddSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& help) {
  const CLI::Validator isSize(
      [](std::string& text) {
        int w = 0, h = 0;
        return ParseSize(text, w, h) ? std::string() : std::string("expected WxH, e.g. 1080x2340");
      },
      "WxH");
  return app
      .add_option_function<std::string>(
          name, [&width, &height](const std::string& text) { ParseSize(text, width, height); }, help)
      ->check(isSize);
}

bool ParseSize(std::string_view text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0;
  std::istringstream in{std::string(text)};
  if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || !in.eof()) return false;
  width = w;
  height = h;
  return true;
}

bool ReadScript(const std::string& path, std::string& text, std::ostream& err) {
  std::string why;
  const bool ok = path == "-" ? ReadScriptStream(std::cin, text, why) : ReadScriptFile(path, text, why);
  if (!ok) err << "cannot read the script " << path << ": " << why << '\n';
  return ok;
}

bool FinishTrace(std::ostream& trace, const std::string& path, std::ostream& err) {
  trace.flush();
  if (trace) return true;
  err << "cannot write the trace " << (path.empty() ? "to standard output" : path) << '\n';
  return false;
}

std::ostream* OpenTrace(const std::string& path, std::ofstream& file, std::ostream& err) {
  if (path.empty()) return &std::cout;
  file.open(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    err << "cannot write the trace " << path << '\n';
    return nullptr;
  }
  return &file;
}

}  // namespace headless
