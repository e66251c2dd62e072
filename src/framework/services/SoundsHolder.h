#pragma once
// One live sound: its source and its definition.

#include "engine/core/Handle.h"
#include "engine/scene/AudioSource.h"
#include "framework/services/SoundData.h"

namespace Vandrel::Core::Sounds {

// One live sound: the source made for it at start, configured once from its definition; later
// changes to the definition do not reach the source.
class SoundsHolder {
 public:
  SoundsHolder(engine::AudioSource& source, SoundData& definition);

  engine::Handle<engine::AudioSource> audioSource;
  engine::Handle<SoundData> data;
};

}  // namespace Vandrel::Core::Sounds
