#pragma once
// The game's clips are recipes, not recordings: a few notes each (a wave, a pitch that may glide,
// an envelope, an optional low-pass), written by tools/synth_sounds.py as Sounds/Clips/NAME.json
// and turned into samples here when a front end first plays the clip, at the rate of its output.
// The same recipe gives the same samples on the desktop and in the browser.
//
// A recipe is content like any other: it is read through the world's asset store (so a run's
// content changes reach it), and a value no speaker can play is a ContentError naming the file and
// the value. What a recipe may ask for is bounded, so that no recipe can stall a frame or fill the
// memory: see the limits below. A long clip is rendered a bounded piece at a time (ClipRender).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class AssetStore;
}

namespace sound {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
  double at = 0;      // seconds from the clip's start
  double length = 0;  // seconds before the release begins
  Wave wave = Wave::Sine;
  double from = 440, to = 440;  // Hz; the pitch glides from one to the other over the length
  float volume = 1;
  double attack = 0;       // seconds to full volume
  double decay = 0;        // time constant of the fall towards `sustain`; 0: no fall
  float sustain = 0;       // the level the decay falls towards
  double release = 0.005;  // seconds to silence after the length; a little by default, against clicks
  double lowpass = 0;      // cut-off in Hz; 0: none
};

struct Recipe {
  double seconds = 0;  // the clip's length; 0: until the last note has faded
  bool loop = false;   // tails past the end come round to the start
  float gain = 1;
  std::vector<Note> notes;
};

// What a recipe may ask for. The music, the longest clip, is 16 s of 174 notes that sound for 51 s
// in all; these leave it room to grow four times over and keep the worst recipe to a rendering of
// about 30 ms (in steps, BM_RenderWorstRecipe) and a clip of 23 MB at 48 kHz in stereo.
inline constexpr double kLongestClip = 60;  // seconds, the clip's length and every note's end
inline constexpr std::size_t kMostNotes = 1024;
inline constexpr double kMostNoteSeconds = 240;                    // the notes' lengths and releases added up
inline constexpr double kLowestPitch = 20, kHighestPitch = 20000;  // Hz, what an ear hears
inline constexpr double kLoudest = 4;        // a note's volume and the clip's gain; louder only clips
inline constexpr int kHighestRate = 192000;  // frames a second a clip is rendered at, at most
// A front end's step of rendering a long clip, in ClipRender's units: about half a millisecond of
// a frame in the release build. The music takes a dozen steps at 48 kHz; every effect takes less
// than one and is rendered on the frame it is first played.
inline constexpr std::size_t kStepWork = std::size_t{1} << 18;

// A recipe from its JSON; a bad one is a ContentError whose pointer names the value ("/notes/3/freq")
// and whose file is `file`.
Recipe ReadRecipe(const nlohmann::json& doc, const std::string& file);
// The same from JSON text (not JSON at all is a ContentError too), with no file named.
Recipe ParseRecipe(std::string_view json);

// Where a clip's recipe is among the content: "Sounds/Clips/NAME"; empty for a name that would
// leave its folder.
std::string RecipeName(std::string_view clip);
// The recipe of a clip through the content store, with the run's content changes; false when it
// has none. A bad recipe, or a bad name, is a ContentError naming the file and the value.
bool LoadRecipe(engine::AssetStore& content, std::string_view clip, Recipe& recipe);

// Mono samples in -1..1 at `rate` frames a second, a bounded piece of work at a time: each Step
// renders at most `budget` samples of notes (and of the last pass over the clip), so a long clip
// spreads over frames; the samples are the same however the work is split. A rate outside
// 1..kHighestRate renders nothing.
class ClipRender {
 public:
  ClipRender(Recipe recipe, int rate);
  // True once the clip is whole.
  bool Step(std::size_t budget);
  bool done() const { return done_; }
  // The samples, final once done().
  std::vector<float>& samples() { return out_; }
  // The work the whole clip takes, in the units of Step's budget.
  std::size_t work() const { return work_; }

 private:
  void StartNote();
  Recipe recipe_;
  double rate_ = 0;
  std::vector<float> out_;
  std::size_t work_ = 0;
  std::size_t note_ = 0;      // the note being rendered
  std::size_t sample_ = 0;    // within it
  std::size_t finished_ = 0;  // samples through the last pass
  bool started_ = false, done_ = false;
  // The running note's state.
  double phase_ = 0, filtered_ = 0, freq_ = 0, falling_ = 1, rising_ = 1, fading_ = 1;
  double glideStep_ = 1, decayStep_ = 1, smoothing_ = 1, attackStep_ = 1, releaseStep_ = 1;
  std::size_t first_ = 0, count_ = 0, held_ = 0;
  std::uint32_t noise_ = 1;
};

// The whole clip at once.
std::vector<float> Render(const Recipe& recipe, int rate);

// Where the clip of a content name is kept under the content root, with that extension (".wav"
// for a recording); empty for a name that would leave the root.
std::string ClipPath(const std::string& root, std::string_view name, const char* extension);
// The clip's recipe through the content store rendered at `rate`, at once; false (and why) when it
// has none or a bad one.
bool RenderClip(engine::AssetStore& content, std::string_view name, int rate, std::vector<float>& mono,
                std::string& why);

}  // namespace sound
