#pragma once
// The data asset defining one sound.

#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Fields.h"

namespace Vandrel::Core::Sounds {

// One sound's definition, a data asset under "Sounds/SoundDatas/".
class SoundData final : public engine::Asset {
 public:
  std::string audioName;  // keys are matched against it; the sound's object bears it as its name
  // The clip's content name; empty for a silent sound. Null in content: no clip at all, and the
  // sound is left out with a warning rather than stopping the start-up.
  std::optional<std::string> audioClip = std::string();
  engine::Handle<engine::AudioSource> audioSource;  // the authoring tool's; the run time never reads it
  bool isLoop = false;
  bool playOnAwake = false;
  float volume = 1;
  float pitch = 1;
  bool inWindowEditor = false;  // the authoring tool's; the run time never reads it

  void Fields(engine::FieldVisitor& f) override {
    f("audioName", audioName);
    f("audioClip", audioClip);
    f("audioSource", audioSource);
    f("isLoop", isLoop);
    f("playOnAwake", playOnAwake);
    f("volume", volume);
    f("pitch", pitch);
    f("inWindowEditor", inWindowEditor);
  }
};

}  // namespace Vandrel::Core::Sounds
