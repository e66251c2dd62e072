#pragma once
// A sound source on a scene object: a clip by name, loop, play on activation, volume and pitch.
// The engine makes no sound; whether a source is playing is state that the game, the tests and the
// runner can read. A front end that makes real sound installs an AudioPlayer, which hears every
// play and stop and then says whether the sound is still going.

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class AudioSource;

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // From the beginning of the source's clip, with its loop flag, volume and pitch as they are now.
  virtual void Play(const AudioSource& source) = 0;
  virtual void Stop(const AudioSource& source) = 0;
  // Whether a sound it was asked to play is still going (a clip that does not loop ends).
  virtual bool IsPlaying(const AudioSource& source) const = 0;
};

class AudioSource final : public Component {
 public:
  std::string clip;  // content name of the clip; a source without one has nothing to play
  bool loop = false;
  bool playOnAwake = false;  // plays whenever the source becomes active and enabled
  float volume = 1;
  float pitch = 1;

  // Starts the clip from its beginning, also when it is playing already: one source never layers
  // a sound on itself. Does nothing without a clip or while the source is not active and enabled.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Play requests that started the clip, for telling a restart from a sound left running.
  std::uint32_t playCount() const { return state_.count; }

  void Fields(FieldVisitor& f) override {
    f("clip", clip);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("volume", volume);
    f("pitch", pitch);
  }
  void OnEnable() override;
  // A source that is deactivated or destroyed falls silent, as a removed speaker would.
  void OnDisable() override;

  // The process's real output, or none (silent). The front end owns it and takes it away again
  // before it is freed.
  static void SetPlayer(AudioPlayer* player) { player_ = player; }
  static AudioPlayer* player() { return player_; }

 private:
  // A copy starts silent: the sound of the original is its own.
  struct Playback {
    bool playing = false;
    std::uint32_t count = 0;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
  };
  Playback state_;
  static inline AudioPlayer* player_ = nullptr;
};

}  // namespace engine
