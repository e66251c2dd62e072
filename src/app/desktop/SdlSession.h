#pragma once
// SDL for the length of a run: video always, audio when the machine has any.

#include <string>

namespace desktop {

class SdlSession {
 public:
  // Throws std::runtime_error with SDL's message when video cannot start. Audio only when asked:
  // with no sound driver named, SDL's probing of ALSA is noisy on a machine without a card.
  explicit SdlSession(bool withAudio);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool hasAudio() const { return audio_; }
  std::string videoDriver() const;
  // Whether windows reach a person: not SDL's offscreen or dummy driver, unless the caller chose
  // one on purpose (SDL_VIDEODRIVER set), as tests and screenshots do.
  bool showsWindows() const;

 private:
  bool audio_ = false;
};

}  // namespace desktop
