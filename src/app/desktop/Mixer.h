#pragma once
// A small software mixer: the engine's audio player for the desktop. Each AudioSource that plays
// gets a voice (a clip, a read position, volume, pitch, loop); the audio thread asks for blocks
// of stereo samples and gets the voices summed. Clips are stereo floats at the output rate, loaded
// once by name; a clip that can't be had plays as silence that ends at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AudioSource.h"

namespace desktop {

struct Clip {
  std::vector<float> samples;  // interleaved left and right
  // A clip too long to make in one frame is made in steps: while this is set, each call makes a
  // bounded piece of it and says whether it is whole. Plays of it wait until it is.
  std::function<bool(Clip&)> rest;
  std::size_t frames() const { return samples.size() / 2; }
};

class Mixer final : public engine::AudioPlayer {
 public:
  // `load` fills a clip by content name and says whether it could; it runs on the game thread, the
  // first time a clip is played.
  using ClipLoader = std::function<bool(std::string_view name, Clip& clip)>;
  explicit Mixer(ClipLoader load);

  void Play(const engine::AudioSource& source) override;
  void Stop(const engine::AudioSource& source) override;
  bool IsPlaying(const engine::AudioSource& source) const override;

  // Once a frame, on the game thread: a step of the clips still being made, and the plays that
  // waited for them started once they are whole.
  void Pump();

  // Sums every voice into `frames` stereo frames (overwriting `out`); for the audio thread.
  void Mix(float* out, std::size_t frames);
  std::size_t voicesPlaying() const;

  static constexpr std::size_t kVoices = 32;

 private:
  struct Voice {
    const Clip* clip = nullptr;
    std::uint32_t sourceId = 0, sourceGeneration = 0;
    double position = 0;  // in frames of the clip
    float volume = 1, pitch = 1;
    bool loop = false;
    bool active = false;
    bool waiting = false;  // for its clip to be whole; not mixed, but playing to the game
  };
  const Clip* ClipFor(std::string_view name);
  Voice* VoiceOf(const engine::AudioSource& source);
  const Voice* VoiceOf(const engine::AudioSource& source) const;

  ClipLoader load_;
  std::map<std::string, Clip, std::less<>> clips_;  // game thread only; a missing clip stays empty
  mutable std::mutex mutex_;                        // guards the voices
  Voice voices_[kVoices];
};

}  // namespace desktop
