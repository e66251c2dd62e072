#pragma once
// How the programs that run scripts end, as their callers (tests, scripts/play) read it.

namespace headless {

enum ExitStatus : int {
  kOk = 0,            // the script ran
  kExpectFailed = 1,  // an expect or until did not hold
  kBadScript = 2,     // a malformed script or command line: nothing ran
  kCrashed = 3,       // the game could not go on (bad content, a store that cannot open)
  kNoDisplay = 4,     // the window could not be shown here
  kDisplayLost = 5,   // the window's display went away while it played; the progress is kept
};

}  // namespace headless
