#pragma once
// Loads, reloads and advances levels. For now it only answers the start-up; loading the saved
// level's world comes with the level list's content.

#include "framework/core/Singleton.h"

namespace Vandrel::Core::Level {

class LevelBrain : public Singleton<LevelBrain> {
 public:
  void InitializeBrain() {}
};

}  // namespace Vandrel::Core::Level
