#pragma once
// The screen the world is told about, for a window of a given drawable size: the drawable's own
// pixels. The content's canvases carry a scaler that lays them out for a 1080 x 2340 phone and
// sizes them for the screen they are on, and the board's camera frames itself for that phone, so a
// front end reports what it has and scales nothing. (It used to report the drawable grown until that
// phone fitted in it, which made every screen at least 1080 x 2340 pixels.)

namespace desktop {

struct ScreenFit {
  int width = 0, height = 0;  // the world's screen, in its pixels
  float scale = 1;            // world pixels per drawable pixel
};

// The drawable's size, at least one pixel each way (a minimised window has none).
ScreenFit FitScreen(int drawableWidth, int drawableHeight);

}  // namespace desktop
