#pragma once
// The desktop front end: the game in a window, or one frame of it in a PNG. Both boot the game the
// way the headless runner does, through the runner itself: the window runs the runner's script
// first ("boot" when none is given) and then hands the world to the player.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "app/session/Runner.h"

namespace desktop {

struct DesktopOptions {
  headless::RunOptions run;          // the runner's options; in a window the screen follows the window
  std::string script;                // the script's text; empty: "boot"
  std::filesystem::path scriptFile;  // where the text was read from, for its includes; empty: stdin
  std::string screenshotPath;        // set: draw one frame after the script into this PNG, no window
  int windowWidth = 540, windowHeight = 1170;
  long long frames = 0;  // a window closes by itself after this many frames; 0: when the player closes it
  std::string fontPath;  // empty: the built-in one
  // Set: the picture is drawn as the page draws on a device of this pixel ratio, its 3D scene at
  // the page's pixel budget (render::PageBudget); 0: at every pixel.
  double pixelRatio = 0;
  // Set: the sitting is written to this file as a runner script that replays it (see Recorder).
  std::string recordPath;
};

// Runs the script headlessly, then draws one frame into the PNG at the runner's screen size with
// SDL's offscreen driver (no display needed). `inspect`, when given, sees the runner once the PNG
// is written, while its world still exists. Returns the script's status.
int RunScreenshot(const DesktopOptions& options, std::ostream& trace, std::ostream& diagnostics,
                  const std::function<void(headless::Runner&)>& inspect = {});

// Plays in a window until it is closed. kNoDisplay (with one line on `diagnostics`) when no
// display can be opened.
int RunWindow(const DesktopOptions& options, std::ostream& trace, std::ostream& diagnostics);

// Whether a window can be shown here: 0 when it can, kNoDisplay when not; prints nothing.
int ProbeDisplay();

}  // namespace desktop
