#pragma once
// The game's clips are recipes, not recordings: a few notes each (a wave, a pitch that may glide,
// an envelope, an optional low-pass), written by tools/synth_sounds.py as Sounds/Clips/NAME.json
// and turned into samples here when a front end first plays the clip, at the rate of its output.
// The same recipe gives the same samples on the desktop and in the browser.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A recipe from its JSON text; a bad one throws std::runtime_error naming the note and the field.
Recipe ParseRecipe(std::string_view json);
// The recipe file of a clip; false (and why) when it is missing or bad.
bool LoadRecipe(const std::string& path, Recipe& recipe, std::string& why);
// Mono samples in -1..1 at `rate` frames a second.
std::vector<float> Render(const Recipe& recipe, int rate);

// Where the clip of a content name is kept under the content root, with that extension
// (".json" for its recipe); empty for a name that would leave the root.
std::string ClipPath(const std::string& root, std::string_view name, const char* extension);
// The clip's recipe rendered at `rate`; false (and why) when it has none or a bad one.
bool RenderClip(const std::string& root, std::string_view name, int rate, std::vector<float>& mono,
                std::string& why);

}  // namespace sound
