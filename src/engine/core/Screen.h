#pragma once
// The screen and the frame settings, as inputs from the front end and settings the game makes.
// Screen points are pixels with the origin at the bottom left and y up.

namespace engine {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the front end reports of its display.
struct ScreenState {
  int width = 1080;
  int height = 2340;
  ScreenRect safeArea{0, 0, 1080, 2340};
};

// What the game asks of the front end; recorded by the world and obeyed by the front ends.
struct DisplaySettings {
  int targetFrameRate = -1;  // -1: the platform's default
  int vSyncCount = 1;
  bool multiTouchEnabled = true;
};

namespace Screen {
int width();
int height();
ScreenRect safeArea();
}  // namespace Screen

namespace Application {
void SetTargetFrameRate(int fps);
int targetFrameRate();
// Whether the game runs inside an authoring editor: never, here.
inline bool isEditor() {
  return false;
}
}  // namespace Application

namespace QualitySettings {
void SetVSyncCount(int count);
int vSyncCount();
}  // namespace QualitySettings

namespace Input {
void SetMultiTouchEnabled(bool enabled);
bool multiTouchEnabled();
}  // namespace Input

}  // namespace engine
