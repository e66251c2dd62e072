/*
 * Plays named clips on a fixed set of voices: the game thread starts and stops them, and the audio
 * thread sums them into stereo blocks. A play finds or loads its clip, claims a voice, and either
 * starts it or parks it until Pump has finished building the clip. The lock guards the voices
 * alone; the clips belong to the game thread, and Mix reaches them only through active voices.
 */
#include "app/desktop/Mixer.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Mixer::Mixer(ClipLoader load) : load_(std::move(load)) {}

const Clip* Mixer::ClipFor(std::string_view name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Clip clip;
    if (!load_ || !load_(name, clip)) clip = Clip{};
    // A failed load is stored as an empty clip too, so the loader runs once per name. Map nodes
    // don't move on insertion, so the pointer handed to the voices stays valid.
    it = clips_.emplace(std::string(name), std::move(clip)).first;
  }
  return &it->second;
}

Mixer::Voice* Mixer::VoiceOf(const engine::AudioSource& source) {
  for (Voice& v : voices_)
    if ((v.active || v.waiting) && v.sourceId == source.id() && v.sourceGeneration == source.generation())
      return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::VoiceOf(const engine::AudioSource& source) const {
  return const_cast<Mixer*>(this)->VoiceOf(source);
}

void Mixer::Play(const engine::AudioSource& source) {
  // Looked up before the lock is taken, so a slow load doesn't hold up the audio thread in Mix.
  const Clip* clip = ClipFor(source.clip);
  std::lock_guard lock(mutex_);
  // One source never layers a sound on itself: a replay restarts its voice.
  Voice* voice = VoiceOf(source);
  if (!voice)
    for (Voice& v : voices_)
      if (!v.active && !v.waiting) {
        voice = &v;
        break;
      }
  if (!voice) {
    // Every voice is busy: the one nearest its end gives way.
    voice = &voices_[0];
    for (Voice& v : voices_)
      if (!v.loop && v.clip && voice->clip &&
          (static_cast<double>(v.clip->frames()) - v.position) <
              (static_cast<double>(voice->clip->frames()) - voice->position))
        voice = &v;
  }
  voice->clip = clip;
  voice->sourceId = source.id();
  voice->sourceGeneration = source.generation();
  voice->position = 0;
  voice->volume = std::max(0.0f, source.volume);
  // A pitch of zero or below would keep the position from ever reaching the clip's end, or send it
  // below zero.
  voice->pitch = source.pitch > 0 ? source.pitch : 1;
  voice->loop = source.loop;
  voice->waiting = static_cast<bool>(clip->rest);
  voice->active = !voice->waiting && clip->frames() > 0;
}

void Mixer::Pump() {
  for (auto& [name, clip] : clips_) {
    if (!clip.rest) continue;
    // The audio thread reads no sample of a clip that is not whole: no voice of it is active.
    if (!clip.rest(clip)) return;
    clip.rest = nullptr;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
      if (v.waiting && v.clip == &clip) {
        v.waiting = false;
        v.active = clip.frames() > 0;
      }
    // One clip's step a frame.
    return;
  }
}

void Mixer::Stop(const engine::AudioSource& source) {
  std::lock_guard lock(mutex_);
  if (Voice* v = VoiceOf(source)) v->active = v->waiting = false;
}

bool Mixer::IsPlaying(const engine::AudioSource& source) const {
  std::lock_guard lock(mutex_);
  return VoiceOf(source) != nullptr;
}

std::size_t Mixer::voicesPlaying() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(std::begin(voices_), std::end(voices_), [](const Voice& v) { return v.active; }));
}

void Mixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const std::size_t length = v.clip->frames();
    const float* s = v.clip->samples.data();
    for (std::size_t i = 0; i < frames; ++i) {
      // Linear interpolation between neighbouring frames, so a pitch other than 1 stays smooth.
      const auto at = static_cast<std::size_t>(v.position);
      const auto frac = static_cast<float>(v.position - static_cast<double>(at));
      // The last frame has no successor: a loop blends into frame 0, a single play holds the
      // frame. At position 2.25 the output is three quarters of frame 2 and one quarter of frame
      // 3.
      const std::size_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
      out[2 * i] += v.volume * (s[2 * at] + (s[2 * next] - s[2 * at]) * frac);
      out[2 * i + 1] += v.volume * (s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * frac);
      v.position += v.pitch;
      if (v.position >= static_cast<double>(length)) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        // Keeps the overshoot so that the loop stays in time: in a clip of 100 frames, position
        // 100.5 becomes 0.5.
        v.position = std::fmod(v.position, static_cast<double>(length));
      }
    }
  }
  // Clamp rather than wrap when many voices add up.
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace desktop
