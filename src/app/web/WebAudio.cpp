/*
 * Sounds travel through two halves: the C++ class decides when a play may start, and the EM_JS
 * functions keep the audio nodes and buffers in Module.mmAudio. A play goes from Play through
 * Start and BufferFor to mm_audio_play, or is parked in waiting_ until Pump finds the context
 * open, a gesture made and the clip rendered. Both halves know a source by its id and generation.
 * Pump opens the context, and the other bridge functions use Module.mmAudio unchecked, so the
 * class calls them only once available_ is true.
 */
#include "app/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "app/session/ClipSynth.h"
#include "engine/world/World.h"

namespace {

// The page's side: one context, the clips' buffers by number, and the voices by source.
// clang-format off
EM_JS(int, mm_audio_open, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try { ctx = new Context(); } catch (e) { return 0; }
  const audio = { ctx: ctx, buffers: [], voices: new Map(), hidden: document.hidden, unlocked: false };
  Module.mmAudio = audio;
  // Browsers let sound start only from a gesture: the first touch, click or key resumes it.
  const events = ["pointerdown", "pointerup", "touchstart", "touchend", "mousedown", "keydown"];
  const unlock = function () {
    // Noted even while the tab is hidden, so that mm_audio_hidden can resume the context when the
    // tab is shown.
    audio.unlocked = true;
    if (audio.hidden) return;
    ctx.resume().then(function () {
      if (ctx.state !== "running") return;
      // The listeners go only once the context really runs; a gesture the browser did not accept
      // leaves them for the next one.
      for (const e of events) window.removeEventListener(e, unlock, true);
    }, function () {});
  };
  for (const e of events) window.addEventListener(e, unlock, true);
  // A gesture before the context was made counts as well.
  if (navigator.userActivation && navigator.userActivation.hasBeenActive) unlock();
  return 1;
});
EM_JS(int, mm_audio_rate, (), { return Module.mmAudio.ctx.sampleRate; });
EM_JS(int, mm_audio_unlocked, (), { return Module.mmAudio.unlocked ? 1 : 0; });
// The pointer is a byte address, so >> 2 turns it into a HEAPF32 index: 4096 becomes 1024. The
// samples are copied, so the caller may free them afterwards. Web Audio refuses a buffer of length
// 0, hence at least one frame, which stays silent.
EM_JS(int, mm_audio_buffer, (const float* samples, int frames), {
  const audio = Module.mmAudio;
  const buffer = audio.ctx.createBuffer(1, Math.max(frames, 1), audio.ctx.sampleRate);
  if (frames > 0) buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames));
  audio.buffers.push(buffer);
  return audio.buffers.length - 1;
});
EM_JS(void, mm_audio_stop, (int id, int generation), {
  const audio = Module.mmAudio, key = id + ":" + generation, voice = audio.voices.get(key);
  if (!voice) return;
  audio.voices.delete(key);
  try { voice.stop(); } catch (e) {}
  voice.disconnect();
});
EM_JS(void, mm_audio_play, (int id, int generation, int buffer, int loop, float volume, float pitch), {
  const audio = Module.mmAudio, key = id + ":" + generation;
  const old = audio.voices.get(key);
  if (old) { audio.voices.delete(key); try { old.stop(); } catch (e) {} old.disconnect(); }
  const node = audio.ctx.createBufferSource();
  node.buffer = audio.buffers[buffer];
  node.loop = loop !== 0;
  node.playbackRate.value = pitch;
  const gain = audio.ctx.createGain();
  gain.gain.value = volume;
  node.connect(gain).connect(audio.ctx.destination);
  node.onended = function () {
    // A replaced node's ended event can arrive after its successor took the key, so only the node
    // still registered removes the entry.
    if (audio.voices.get(key) === node) audio.voices.delete(key);
    gain.disconnect();
  };
  audio.voices.set(key, node);
  node.start();
});
EM_JS(int, mm_audio_playing, (int id, int generation), {
  return Module.mmAudio.voices.has(id + ":" + generation) ? 1 : 0;
});
EM_JS(void, mm_audio_hidden, (int hidden), {
  const audio = Module.mmAudio;
  audio.hidden = hidden !== 0;
  if (audio.hidden) audio.ctx.suspend().catch(function () {});
  else if (audio.unlocked) audio.ctx.resume().catch(function () {});
});
// clang-format on

}  // namespace

namespace web {

// Failures are stored as -1 like any other result, so a clip without a recipe is reported once and
// not tried again.
int WebAudio::BufferFor(std::string_view clip) {
  auto it = buffers_.find(clip);
  if (it != buffers_.end()) return it->second;
  if (rendering_.find(clip) != rendering_.end()) return kPending;
  int buffer = -1;
  std::string why;
  try {
    sound::Recipe recipe;
    engine::World* world = engine::World::CurrentOrNull();
    if (world && sound::LoadRecipe(world->assets(), clip, recipe)) {
      // The recipe is rendered at the context's rate, so the browser resamples nothing; a long
      // one a step a frame (Pump), a short one at once.
      auto render = std::make_unique<sound::ClipRender>(std::move(recipe), mm_audio_rate());
      if (render->work() > sound::kStepWork) {
        rendering_.emplace(std::string(clip), std::move(render));
        return kPending;
      }
      render->Step(sound::kStepWork);
      buffer = mm_audio_buffer(render->samples().data(), static_cast<int>(render->samples().size()));
    } else {
      why = "no recipe " + sound::RecipeName(clip) + ".json";
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (buffer < 0) std::cerr << "mergemarch: no sound clip \"" << clip << "\" (" << why << ")\n";
  buffers_.emplace(std::string(clip), buffer);
  return buffer;
}

// Works on the first entry in name order, not in order of asking.
void WebAudio::StepRendering() {
  if (rendering_.empty()) return;
  auto it = rendering_.begin();
  sound::ClipRender& render = *it->second;
  if (!render.Step(sound::kStepWork)) return;
  // Stored before the erase, because the name and the samples both belong to the entry being
  // erased.
  buffers_.emplace(it->first,
                   mm_audio_buffer(render.samples().data(), static_cast<int>(render.samples().size())));
  rendering_.erase(it);
}

// The id fills the upper 32 bits: id 3 with generation 2 gives 3 * 2^32 + 2 = 12884901890. Start
// splits it again.
std::uint64_t WebAudio::KeyOf(const engine::AudioSource& source) {
  return (static_cast<std::uint64_t>(source.id()) << 32) | source.generation();
}

void WebAudio::Start(std::uint64_t key, const Waiting& play) {
  const int id = static_cast<int>(key >> 32), generation = static_cast<int>(key & 0xFFFFFFFFu);
  const int buffer = BufferFor(play.clip);
  if (buffer == kPending) {
    // Heard once its clip is whole (Pump).
    mm_audio_stop(id, generation);
    waiting_[key] = play;
    return;
  }
  if (buffer < 0) {
    mm_audio_stop(id, generation);
    return;
  }
  // A negative volume becomes 0. A pitch of 0 or less becomes 1, since a playback rate of 0 would
  // never reach the clip's end.
  mm_audio_play(id, generation, buffer, play.loop ? 1 : 0, std::max(0.0f, play.volume),
                play.pitch > 0 ? play.pitch : 1.0f);
}

void WebAudio::Play(const engine::AudioSource& source) {
  // With no Web Audio the play is dropped, as Pump would never empty waiting_.
  if (opened_ && !available_) return;
  Waiting play{source.clip, source.loop, source.volume, source.pitch};
  // Before the context is made, as before the first gesture, the play waits.
  if (!available_ || !mm_audio_unlocked()) {
    waiting_[KeyOf(source)] = std::move(play);
    return;
  }
  Start(KeyOf(source), play);
}

void WebAudio::Stop(const engine::AudioSource& source) {
  // Done even without a context, so that a play withdrawn early does not start later.
  waiting_.erase(KeyOf(source));
  if (!available_) return;
  mm_audio_stop(static_cast<int>(source.id()), static_cast<int>(source.generation()));
}

bool WebAudio::IsPlaying(const engine::AudioSource& source) const {
  // A parked play counts as playing, though nothing is heard yet.
  if (waiting_.count(KeyOf(source)) != 0) return true;
  return available_ &&
         mm_audio_playing(static_cast<int>(source.id()), static_cast<int>(source.generation())) != 0;
}

void WebAudio::Pump() {
  if (!opened_) {
    // Set before the attempt, so a browser that refuses is asked only once.
    opened_ = true;
    available_ = mm_audio_open() != 0;
    if (!available_) {
      std::cerr << "mergemarch: this browser has no Web Audio; playing without sound\n";
      waiting_.clear();
    }
  }
  if (!available_) return;
  // Comes before the check for waiting plays, so a clip finished now can start in this same frame,
  // and a render goes on even if its play was stopped.
  StepRendering();
  if (waiting_.empty()) return;
  if (!mm_audio_unlocked()) {
    // Meanwhile, one waiting clip a frame is asked for, so that the first touch finds it ready
    // rather than stalling on the music.
    for (const auto& [key, play] : waiting_)
      if (buffers_.find(play.clip) == buffers_.end() && rendering_.find(play.clip) == rendering_.end()) {
        BufferFor(play.clip);
        return;
      }
    return;
  }
  // What waits for a clip still being made waits on; the rest starts.
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (BufferFor(it->second.clip) == kPending) {
      ++it;
      continue;
    }
    const std::uint64_t key = it->first;
    // The play is moved out and its entry erased before Start, which may itself write to waiting_.
    const Waiting play = std::move(it->second);
    it = waiting_.erase(it);
    Start(key, play);
  }
}

void WebAudio::SetHidden(bool hidden) {
  // Without a context there is nothing to suspend; mm_audio_open reads document.hidden for itself.
  if (available_) mm_audio_hidden(hidden ? 1 : 0);
}

}  // namespace web
