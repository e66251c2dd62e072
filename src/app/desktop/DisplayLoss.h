#pragma once
// When the X server goes away under the window, Xlib ends the process itself, with status 1 (what
// the runner's callers read as a failed expect) and a message of its own. Installed once the
// window is up, this says so in one line of the game's and ends with headless::kDisplayLost
// instead. Every frame's stored settings are written when the frame ends, so the progress up to
// the last whole frame is kept. Nothing is installed where the window is not on X.

namespace desktop {

void ExitOnDisplayLoss();

}  // namespace desktop
