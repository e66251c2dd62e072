#pragma once
// The screen the world is told about, for a window of a given drawable size. The content's canvas
// is laid out in the pixels of a phone 1080 wide and 2340 high; the engine has no canvas scaler, so
// the front end reports the drawable scaled until that phone screen fits inside it, keeping the
// drawable's aspect. A 540 x 1170 window is then a 1080 x 2340 screen drawn at half size, and the
// camera's aspect is the window's own.

namespace desktop {

struct ScreenFit {
  int width = 0, height = 0;  // the world's screen, in its pixels
  float scale = 1;            // world pixels per drawable pixel
};

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 2340;

ScreenFit FitScreen(int drawableWidth, int drawableHeight, int referenceWidth = kReferenceWidth,
                    int referenceHeight = kReferenceHeight);

}  // namespace desktop
