// mergemarch: plays Merge March in a window with the mouse or a touch screen; or, with
// --screenshot, runs a runner script and draws one frame of the result into a PNG.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/desktop/DesktopApp.h"
#include "app/session/CommandLine.h"
#include "app/session/ExitStatus.h"

// Read only by a sanitized build's leak checker: the system's D-Bus library, which SDL's X11 video
// uses, keeps a buffer for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  CLI::App app{"Plays Merge March in a window, or draws one frame of a runner script into a PNG."};
  desktop::DesktopOptions options;
  options.run.assetsDir = MM_ASSETS_DIR;
  headless::ScriptFiles files;  // no script: the window boots the game
  bool probe = false;
  headless::AddRunOptions(app, options.run, files);
  app.add_option("--screenshot", options.screenshotPath, "draw one frame after the script into this PNG");
  headless::AddSizeOption(app, "--window", options.windowWidth, options.windowHeight, "window size, WxH");
  app.add_option("--frames", options.frames, "close the window after this many frames");
  app.add_option("--font", options.fontPath, "TrueType font for the texts");
  app.add_option(
      "--pixel-ratio", options.pixelRatio,
      "draw the screenshot as the page does at this device pixel ratio (the 3D scene at its budget)");
  app.add_option("--record", options.recordPath, "write the sitting to this file as a runner script");
  app.add_flag("--probe-display", probe, "exit 0 when a window can be shown here, 4 when not");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? headless::kOk : headless::kBadScript;
  }
  if (probe) return desktop::ProbeDisplay();
  // A recording replays from the boot: the input a script gave is not the player's.
  if (!options.recordPath.empty() && (!files.script.empty() || !options.screenshotPath.empty())) {
    std::cerr << "mergemarch: --record records a sitting from its boot, without --script or --screenshot\n";
    return headless::kBadScript;
  }

  if (!files.script.empty() && !headless::ReadScript(files.script, options.script, std::cerr))
    return headless::kBadScript;
  options.scriptFile = files.scriptFile();
  std::ofstream traceFile;
  std::ostream* traceOut = headless::OpenTrace(files.trace, traceFile, std::cerr);
  if (!traceOut) return headless::kBadScript;
  std::ostream& trace = *traceOut;

  int status = headless::kOk;
  try {
    status = !options.screenshotPath.empty() ? desktop::RunScreenshot(options, trace, std::cerr)
                                             : desktop::RunWindow(options, trace, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "mergemarch: " << e.what() << '\n';
    status = headless::kCrashed;
  }
  // A trace that could not be written is a run nobody can read.
  if (!headless::FinishTrace(trace, files.trace, std::cerr) && status == headless::kOk)
    return headless::kCrashed;
  return status;
}
