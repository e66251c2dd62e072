/*
 * InitializeBrain builds one source per definition that has a clip and fills soundClasses; the
 * play and stop calls just look a sound up there or walk the list, so before that they do nothing.
 */
#include "framework/services/SoundBrain.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/EnumText.h"
#include "engine/world/Resources.h"
#include "engine/world/World.h"

namespace Vandrel::Core::Sounds {

void SoundBrain::InitializeBrain() {
  for (SoundData* definition : engine::Resources::LoadAll<SoundData>("Sounds/SoundDatas/")) {
    // Tests whether a value is there at all: an empty clip name passes and gets a source, so it
    // can be keyed like the rest.
    if (!definition->audioClip) {
      engine::Debug::Log(definition->name + ".json: /audioClip: no clip (null); the sound \"" +
                         definition->audioName + "\" is left out");
      continue;
    }
    engine::GameObject* holder = engine::CreateObject(definition->audioName);
    holder->transform.SetParent(&transform(), true);
    auto* source = holder->AddComponent<engine::AudioSource>();
    soundClasses.emplace_back(*source, *definition);
  }
}

// With two sounds of one name the first loaded is found; the other can still be stopped by
// StopAllSound.
SoundsHolder* SoundBrain::FindSound(Key targetSound) {
  const std::string text = engine::EnumText(targetSound);
  for (SoundsHolder& sound : soundClasses)
    if (sound.data && sound.data->audioName == text) return &sound;
  return nullptr;
}

void SoundBrain::PlaySound(Key soundName) {
  if (SoundsHolder* sound = FindSound(soundName); sound && sound->audioSource) sound->audioSource->Play();
}

void SoundBrain::StopSound(Key soundName) {
  if (SoundsHolder* sound = FindSound(soundName); sound && sound->audioSource) sound->audioSource->Stop();
}

void SoundBrain::StopAllSound() {
  for (SoundsHolder& sound : soundClasses)
    if (sound.audioSource) sound.audioSource->Stop();
}

}  // namespace Vandrel::Core::Sounds
