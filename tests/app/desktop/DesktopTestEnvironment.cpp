// Every desktop test draws offscreen and plays to a silent sound device: no display, no sound card.

#include <cstdlib>

namespace {
const bool kHeadlessSdl = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
