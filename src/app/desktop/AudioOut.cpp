/*
 * Feeds a mixer's sound to an SDL output device and fills clips with interleaved stereo floats.
 * Open hands SDL the mixer's address and Pull as the callback, so mixing runs on SDL's thread
 * until Close. Clips are made for a given rate, so the caller needs the rate Open settled on
 * before loading them. LoadClip tries a recipe first and falls back to LoadWav.
 */
#include "app/desktop/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/session/ClipSynth.h"
#include "engine/content/AssetStore.h"

namespace desktop {

// Mix counts stereo frames, not bytes: at 8 bytes a frame, a block of 8192 bytes is 1024 frames.
void AudioOut::Pull(void* mixer, std::uint8_t* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

bool AudioOut::Open(Mixer& mixer, std::string& why) {
  Close();
  SDL_AudioSpec want{}, have{};
  want.freq = kPreferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms a block: short enough for a tap's click to feel immediate
  want.callback = &AudioOut::Pull;
  want.userdata = &mixer;
  // The device converts to whatever the card wants; only the rate is taken from the card.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    why = SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  // SDL opens a device paused, so Pull is first called after this, with the rate already stored.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool AudioOut::LoadWav(const std::string& path, int rate, Clip& clip) {
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) return false;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2, rate) < 0) {
    SDL_FreeWAV(data);
    return false;
  }
  // SDL converts in place, so the buffer must hold the largest stage: 16-bit mono at an unchanged
  // rate grows fourfold as stereo floats.
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  clip.samples.resize(bytes / sizeof(float));
  std::memcpy(clip.samples.data(), buffer.data(), clip.samples.size() * sizeof(float));
  return true;
}

bool AudioOut::LoadClip(engine::AssetStore& content, std::string_view name, int rate, Clip& clip,
                        std::string& why) {
  const std::string wavPath = sound::ClipPath(content.root(), name, ".wav");
  if (wavPath.empty()) {
    why = "\"" + std::string(name) + "\" is not a clip's name";
    return false;
  }
  sound::Recipe recipe;
  try {
    if (sound::LoadRecipe(content, name, recipe)) {
      // Shared, so that each call of the closure, or of a copy of it, carries on with the same
      // render.
      auto render = std::make_shared<sound::ClipRender>(std::move(recipe), rate);
      // Both channels alike, once the mono samples are whole.
      auto rest = [render](Clip& into) {
        if (!render->Step(sound::kStepWork)) return false;
        const std::vector<float>& mono = render->samples();
        into.samples.resize(mono.size() * 2);
        for (std::size_t i = 0; i < mono.size(); ++i) into.samples[2 * i] = into.samples[2 * i + 1] = mono[i];
        return true;
      };
      clip.samples.clear();
      // A short clip is made at once, so that an effect sounds on the frame it is played.
      if (render->work() <= sound::kStepWork) {
        rest(clip);
      } else {
        clip.rest = std::move(rest);
      }
      return true;
    }
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  // Reached only when LoadRecipe returns false: a recipe that throws is reported above, and its
  // recording is not tried.
  if (LoadWav(wavPath, rate, clip)) return true;
  why = "looked for " + sound::RecipeName(name) + ".json and " + wavPath;
  return false;
}

}  // namespace desktop
