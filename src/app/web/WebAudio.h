#pragma once
// The engine's audio player in a browser: Web Audio, through a small bridge of our own. Each clip
// is synthesised from its recipe once, at the audio context's rate, into a buffer of the page (a
// long one a step a frame, its plays waiting for it);
// each playing source is a buffer source node with its gain, loop and rate. Browsers start sound
// only after a gesture, so the context wakes on the first touch, click or key; a hidden tab
// suspends it and a shown one resumes it, where it left off. The context itself is made at the
// first Pump, not with the player: a browser takes a while to make one (longer, in headless
// Chromium, than the rest of the game's start), and the first frame need not wait for it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/session/ClipSynth.h"
#include "engine/scene/AudioSource.h"

namespace web {

class WebAudio final : public engine::AudioPlayer {
 public:
  // Clips' recipes are read through the current world's content. Without Web Audio everything
  // stays silent.
  WebAudio() = default;

  void Play(const engine::AudioSource& source) override;
  void Stop(const engine::AudioSource& source) override;
  bool IsPlaying(const engine::AudioSource& source) const override;

  // The tab was hidden or shown again.
  void SetHidden(bool hidden);
  // Once a frame: makes the audio context the first time, renders a clip asked for before the
  // first gesture, and after that gesture starts what was asked for.
  void Pump();
  // Whether the context is made and the browser has Web Audio.
  bool available() const { return available_; }

 private:
  // A play asked for before the page may sound (the menu's music): its clip is rendered in a
  // later frame than the one that asked, so the first frames wait for no clip.
  struct Waiting {
    std::string clip;
    bool loop;
    float volume, pitch;
  };
  static std::uint64_t KeyOf(const engine::AudioSource& source);
  void Start(std::uint64_t key, const Waiting& play);
  // The page's buffer of the clip; -1 when it has none, kPending while it is being made.
  int BufferFor(std::string_view clip);
  void StepRendering();  // a step of the first clip being made
  static constexpr int kPending = -2;

  std::map<std::string, std::unique_ptr<sound::ClipRender>, std::less<>> rendering_;
  bool opened_ = false;  // the context was asked for (Pump)
  bool available_ = false;
  std::map<std::string, int, std::less<>> buffers_;
  std::map<std::uint64_t, Waiting> waiting_;
};

}  // namespace web
