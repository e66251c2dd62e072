#pragma once
// The sound library. Each definition under "Sounds/SoundDatas/" gets an object of its own under
// this one, with one audio source, so a sound never overlaps with itself. Sounds are played and
// stopped by key, matched by its text against the sounds' names; an unknown key does nothing.

#include <vector>

#include "framework/base/Singleton.h"
#include "framework/base/enums/Enum_Sounds.h"
#include "framework/services/SoundData.h"
#include "framework/services/SoundsHolder.h"

namespace Vandrel::Core::Sounds {

class SoundBrain : public Vandrel::Core::Singleton<SoundBrain> {
 public:
  using Key = Enum::Enum_Sounds;

  std::vector<SoundsHolder> soundClasses;

  void InitializeBrain();
  void PlaySound(Key soundName);
  void StopSound(Key soundName);
  // Stops every source, playing or not, in load order.
  void StopAllSound();

 private:
  SoundsHolder* FindSound(Key targetSound);
};

}  // namespace Vandrel::Core::Sounds
