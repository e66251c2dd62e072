/*
 * Plain accessors over two installed structs: ScreenState, which is only read here, and
 * DisplaySettings, which the setters write and the getters read back. Nothing is cached or
 * range-checked, so a getter returns whatever the struct holds at that moment. Both go through
 * Ref(), with no fallback here for a missing struct.
 */
#include "engine/core/Screen.h"

#include "engine/core/Installed.h"

namespace engine {

namespace Screen {
int width() {
  return Installed<ScreenState>::Ref().width;
}
int height() {
  return Installed<ScreenState>::Ref().height;
}
ScreenRect safeArea() {
  return Installed<ScreenState>::Ref().safeArea;
}
}  // namespace Screen

namespace Application {
void SetTargetFrameRate(int fps) {
  Installed<DisplaySettings>::Ref().targetFrameRate = fps;
}
int targetFrameRate() {
  return Installed<DisplaySettings>::Ref().targetFrameRate;
}
}  // namespace Application

namespace QualitySettings {
void SetVSyncCount(int count) {
  Installed<DisplaySettings>::Ref().vSyncCount = count;
}
int vSyncCount() {
  return Installed<DisplaySettings>::Ref().vSyncCount;
}
}  // namespace QualitySettings

namespace Input {
void SetMultiTouchEnabled(bool enabled) {
  Installed<DisplaySettings>::Ref().multiTouchEnabled = enabled;
}
bool multiTouchEnabled() {
  return Installed<DisplaySettings>::Ref().multiTouchEnabled;
}
}  // namespace Input

}  // namespace engine
