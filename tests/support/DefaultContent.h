#pragma once
// The runner's options the picture and recording tests play on: the default content, nothing
// stored on disk, a world screen of that size. Only for tests that link the runner.

#include "app/session/Runner.h"

inline headless::RunOptions DefaultContentInMemory(int width, int height) {
  headless::RunOptions o;
  o.assetsDir = MM_ASSETS_DIR;
  o.memory = true;
  o.screenWidth = width;
  o.screenHeight = height;
  return o;
}
