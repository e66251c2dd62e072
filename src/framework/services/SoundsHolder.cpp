/*
 * Copies a definition's clip and playback settings into its audio source once, and keeps handles
 * to both for later lookup.
 */
#include "framework/services/SoundsHolder.h"

namespace Vandrel::Core::Sounds {

SoundsHolder::SoundsHolder(engine::AudioSource& source, SoundData& definition)
    : audioSource(&source), data(&definition) {
  source.clip = definition.audioClip.value_or("");
  source.loop = definition.isLoop;
  source.playOnAwake = definition.playOnAwake;
  source.volume = definition.volume;
  source.pitch = definition.pitch;
}

}  // namespace Vandrel::Core::Sounds
