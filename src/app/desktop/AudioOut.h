#pragma once
// The sound card, through SDL: stereo floats pulled from a Mixer on SDL's audio thread, and the
// loading of WAV clips converted to that format. Where no device opens, everything is silent.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/desktop/Mixer.h"

namespace engine {
class AssetStore;
}

namespace desktop {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut() { Close(); }
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the default output and starts pulling from `mixer`; false (and an explanation in `why`)
  // when there is none.
  bool Open(Mixer& mixer, std::string& why);
  // Stops the pulling; the mixer may be freed after this.
  void Close();
  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return rate_; }

  // A WAV file as stereo floats at `rate`; false when it cannot be read.
  static bool LoadWav(const std::string& path, int rate, Clip& clip);
  // The clip of that content name: its recipe (Sounds/Clips/NAME.json, through the content store,
  // with the run's content changes) synthesised at `rate`, or else its recording (NAME.wav under
  // the content root). A recipe that takes more than a step of work is left to the clip's `rest`,
  // a step at a time. False, and why, when neither can be had or the recipe is bad; a name that
  // would leave the content root is none.
  static bool LoadClip(engine::AssetStore& content, std::string_view name, int rate, Clip& clip,
                       std::string& why);

  static constexpr int kPreferredRate = 48000;

 private:
  static void Pull(void* mixer, std::uint8_t* stream, int bytes);
  std::uint32_t device_ = 0;
  int rate_ = kPreferredRate;
};

}  // namespace desktop
