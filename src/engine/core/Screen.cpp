#include "engine/core/Screen.h"

#include "engine/world/World.h"

namespace engine {

namespace Screen {
int width() {
  return World::Current().screen().width;
}
int height() {
  return World::Current().screen().height;
}
ScreenRect safeArea() {
  return World::Current().screen().safeArea;
}
}  // namespace Screen

namespace Application {
void SetTargetFrameRate(int fps) {
  World::Current().displaySettings().targetFrameRate = fps;
}
int targetFrameRate() {
  return World::Current().displaySettings().targetFrameRate;
}
}  // namespace Application

namespace QualitySettings {
void SetVSyncCount(int count) {
  World::Current().displaySettings().vSyncCount = count;
}
int vSyncCount() {
  return World::Current().displaySettings().vSyncCount;
}
}  // namespace QualitySettings

namespace Input {
void SetMultiTouchEnabled(bool enabled) {
  World::Current().displaySettings().multiTouchEnabled = enabled;
}
bool multiTouchEnabled() {
  return World::Current().displaySettings().multiTouchEnabled;
}
}  // namespace Input

}  // namespace engine
