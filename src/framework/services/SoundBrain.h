#pragma once
// The sound library. For now it only answers the start-up; the sound definitions come later.

#include "framework/core/Singleton.h"

namespace Vandrel::Core::Sounds {

class SoundBrain : public Vandrel::Core::Singleton<SoundBrain> {
 public:
  void InitializeBrain() {}
};

}  // namespace Vandrel::Core::Sounds
