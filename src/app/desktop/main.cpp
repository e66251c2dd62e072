// mergemarch: plays Merge March in a window with the mouse or a touch screen; or, with
// --screenshot, runs a runner script and draws one frame of the result into a PNG.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/desktop/DesktopApp.h"
#include "app/headless/CommandLine.h"

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  std::istringstream in(text);
  return (in >> w >> x >> h) && x == 'x' && w > 0 && h > 0 && in.eof();
}

}  // namespace

// Read only by a sanitized build's leak checker: the system's D-Bus library, which SDL's X11 video
// uses, keeps a buffer for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  CLI::App app{"Plays Merge March in a window, or draws one frame of a runner script into a PNG."};
  desktop::DesktopOptions options;
  options.run.assetsDir = MM_ASSETS_DIR;
  std::string script, tracePath, screen = "1080x2340", window = "540x1170";
  bool probe = false;
  app.add_option("--assets", options.run.assetsDir, "content root")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", options.run.dataDir, "folder of the stored settings");
  app.add_flag("--memory", options.run.memory, "keep the stored settings in memory");
  app.add_option("--seed", options.run.seed, "seed of the run's random source");
  app.add_option("--dt", options.run.dt, "frame duration of the script, in seconds")
      ->check(CLI::PositiveNumber);
  app.add_option("--screen", screen, "screen size of a screenshot, WxH");
  app.add_option("--script", script, "runner script to play first, - for standard input");
  app.add_option("--trace", tracePath, "the script's trace file (default standard output)");
  app.add_option("--screenshot", options.screenshotPath, "draw one frame after the script into this PNG");
  app.add_option("--window", window, "window size, WxH");
  app.add_option("--frames", options.frames, "close the window after this many frames");
  app.add_option("--font", options.fontPath, "TrueType font for the texts");
  app.add_flag("--probe-display", probe, "exit 0 when a window can be shown here, 4 when not");
  try {
    app.parse(argc, argv);
    if (!ParseSize(screen, options.run.screenWidth, options.run.screenHeight))
      throw CLI::ValidationError("--screen", "expected WxH, e.g. 1080x2340");
    if (!ParseSize(window, options.windowWidth, options.windowHeight))
      throw CLI::ValidationError("--window", "expected WxH, e.g. 540x1170");
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (probe) return desktop::ProbeDisplay();

  if (!script.empty() && !headless::ReadScript(script, options.script, std::cerr)) return 2;
  std::ofstream traceFile;
  std::ostream* traceOut = headless::OpenTrace(tracePath, traceFile, std::cerr);
  if (!traceOut) return 2;
  std::ostream& trace = *traceOut;

  try {
    if (!options.screenshotPath.empty()) return desktop::RunScreenshot(options, trace, std::cerr);
    return desktop::RunWindow(options, trace, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "mergemarch: " << e.what() << '\n';
    return 3;
  }
}
