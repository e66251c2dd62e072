#include "app/session/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <utility>

#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"

namespace sound {

namespace {

using engine::ContentError;
using nlohmann::json;

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string Range(double lo, double hi) {
  return Shown(lo) + " to " + Shown(hi);
}

Wave WaveNamed(const std::string& name, const std::string& at) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  throw ContentError("", at, "unknown wave \"" + name + "\"");
}

// A number under `key`, within lo..hi; `fallback` when the key is left out.
double Number(const json& o, const char* key, double fallback, double lo, double hi, const std::string& at) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  const std::string where = at + "/" + key;
  if (!it->is_number()) throw ContentError("", where, "\"" + std::string(key) + "\" is not a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    throw ContentError("", where,
                       "\"" + std::string(key) + "\" is " + Shown(v) + ", out of range " + Range(lo, hi));
  return v;
}

// A cut-off or a pitch is 0 (none) or audible: a tiny one would only make silence out of a great
// deal of arithmetic.
double Pitch(const json& value, const std::string& where) {
  if (!value.is_number()) throw ContentError("", where, "a frequency is a number");
  const double v = value.get<double>();
  if (!std::isfinite(v) || v < kLowestPitch || v > kHighestPitch)
    throw ContentError("", where,
                       Shown(v) + " Hz is out of range " + Range(kLowestPitch, kHighestPitch) + " Hz");
  return v;
}

Note ReadNote(const json& n, const std::string& at) {
  if (!n.is_object()) throw ContentError("", at, "a note is an object");
  Note note;
  note.at = Number(n, "at", 0, 0, kLongestClip, at);
  note.length = Number(n, "length", 0, 0, kLongestClip, at);
  auto wave = n.find("wave");
  if (wave == n.end() || !wave->is_string()) throw ContentError("", at, "the note has no \"wave\"");
  note.wave = WaveNamed(wave->get<std::string>(), at + "/wave");
  if (auto freq = n.find("freq"); freq != n.end()) {
    if (!freq->is_array() || freq->empty() || freq->size() > 2)
      throw ContentError("", at + "/freq", "\"freq\" is not one or two frequencies");
    note.from = Pitch((*freq)[0], at + "/freq/0");
    note.to = freq->size() > 1 ? Pitch((*freq)[1], at + "/freq/1") : note.from;
  } else if (note.wave != Wave::Noise) {
    throw ContentError("", at, "the note has no \"freq\"");
  }
  note.volume = static_cast<float>(Number(n, "volume", 1, 0, kLoudest, at));
  note.attack = Number(n, "attack", 0, 0, kLongestClip, at);
  note.decay = Number(n, "decay", 0, 0, kLongestClip, at);
  note.sustain = static_cast<float>(Number(n, "sustain", 0, 0, 1, at));
  note.release = Number(n, "release", note.release, 0, kLongestClip, at);
  if (auto cut = n.find("lowpass"); cut != n.end() && !(cut->is_number() && cut->get<double>() == 0))
    note.lowpass = Pitch(*cut, at + "/lowpass");
  return note;
}

// The same noise everywhere: a small generator of our own, seeded per note.
float NextNoise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// A sine from a table, so that a long loop renders in milliseconds rather than tenths of a second
// (the page renders the music as the menu first shows). 4096 points with linear interpolation are
// far below what a phone's speaker can tell apart from the real thing.
class SineTable {
 public:
  SineTable() {
    for (std::size_t i = 0; i <= kSize; ++i)
      values_[i] = static_cast<float>(std::sin(2 * std::numbers::pi * static_cast<double>(i) / kSize));
  }
  // `phase` is in 0..1; anything else reads the table's ends rather than beyond them.
  float operator()(double phase) const {
    const double x = phase * kSize;
    if (!(x >= 0 && x < kSize)) return values_[0];
    const auto i = static_cast<std::size_t>(x);
    const auto f = static_cast<float>(x - static_cast<double>(i));
    return values_[i] + (values_[i + 1] - values_[i]) * f;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  float values_[kSize + 1];
};

const SineTable kSine;

// One sample of a wave other than noise at `phase` (0..1).
template <Wave W>
float Oscillator(double phase) {
  if constexpr (W == Wave::Sine) return kSine(phase);
  if constexpr (W == Wave::Triangle) return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
  if constexpr (W == Wave::Square) return phase < 0.5 ? 1.0f : -1.0f;
  if constexpr (W == Wave::Saw) return static_cast<float>(2 * phase - 1);
  return 0;
}

// A note's running state, and what stays fixed while it renders.
struct Voice {
  double phase, filtered, freq, falling, rising, fading;
  std::uint32_t noise;
};
struct Params {
  float* out;
  std::size_t frames, first, held;
  bool loop, decays;
  float sustain, volume;
  double smoothing, attackStep, decayStep, releaseStep, glideStep, step;
};

// Samples [from, until) of a note, one wave to a loop; `cut` when the clip's end cut the note
// short. The state goes in and comes back by value: through references the compiler kept it in
// memory, and every note took twice as long.
template <Wave W>
Voice Run(const Params& p, Voice v, std::size_t& from, std::size_t until, bool& cut) {
  // Every value the loop keeps in a local of its own, so that all of them stay in registers.
  float* const out = p.out;
  const std::size_t frames = p.frames, first = p.first, held = p.held;
  const bool loop = p.loop, decays = p.decays;
  const float sustain = p.sustain, volume = p.volume;
  const double smoothing = p.smoothing, attackStep = p.attackStep, decayStep = p.decayStep,
               releaseStep = p.releaseStep, glideStep = p.glideStep, step = p.step;
  double phase = v.phase, filtered = v.filtered, freq = v.freq, falling = v.falling, rising = v.rising,
         fading = v.fading;
  std::uint32_t noise = v.noise;
  cut = false;
  std::size_t i = from;
  for (; i < until; ++i) {
    std::size_t at = first + i;
    if (at >= frames) {
      if (!loop) {
        cut = true;
        break;
      }
      at %= frames;
    }
    double level = rising * fading;
    if (decays) level *= sustain + (1 - sustain) * falling;
    float raw;
    if constexpr (W == Wave::Noise) {
      raw = NextNoise(noise);
    } else {
      raw = Oscillator<W>(phase);
    }
    filtered += smoothing * (raw - filtered);
    out[at] += static_cast<float>(filtered * level) * volume;
    rising = std::min(1.0, rising + attackStep);
    falling *= decayStep;
    if (i + 1 >= held) fading = std::max(0.0, fading - releaseStep);
    if (i < held) freq *= glideStep;
    phase += freq * step;
    if (phase >= 1) phase -= std::floor(phase);
  }
  from = i;
  return {phase, filtered, freq, falling, rising, fading, noise};
}

std::size_t Frames(double seconds, double rate) {
  return static_cast<std::size_t>(std::llround(seconds * rate));
}

}  // namespace

Recipe ReadRecipe(const json& doc, const std::string& file) {
  try {
    if (!doc.is_object()) throw ContentError("", "", "a clip recipe is an object");
    Recipe recipe;
    recipe.seconds = Number(doc, "seconds", 0, 0, kLongestClip, "");
    if (auto loop = doc.find("loop"); loop != doc.end()) {
      if (!loop->is_boolean()) throw ContentError("", "/loop", "\"loop\" is not true or false");
      recipe.loop = loop->get<bool>();
    }
    recipe.gain = static_cast<float>(Number(doc, "gain", 1, 0, kLoudest, ""));
    auto notes = doc.find("notes");
    if (notes == doc.end() || !notes->is_array())
      throw ContentError("", "/notes", "a clip recipe has \"notes\"");
    if (notes->size() > kMostNotes)
      throw ContentError(
          "", "/notes",
          std::to_string(notes->size()) + " notes; a clip has at most " + std::to_string(kMostNotes));
    double sounding = 0;
    for (std::size_t i = 0; i < notes->size(); ++i) {
      const std::string at = "/notes/" + std::to_string(i);
      const Note n = ReadNote((*notes)[i], at);
      if (n.at + n.length + n.release > kLongestClip)
        throw ContentError("", at, "the note ends past " + Shown(kLongestClip) + " s");
      sounding += n.length + n.release;
      if (sounding > kMostNoteSeconds)
        throw ContentError("", at,
                           "the notes up to this one sound for " + Shown(sounding) +
                               " s in all; a clip's notes add up to at most " + Shown(kMostNoteSeconds) +
                               " s");
      recipe.notes.push_back(n);
    }
    if (recipe.loop && recipe.seconds <= 0)
      throw ContentError("", "/seconds", "a looping clip says how long it is");
    return recipe;
  } catch (const ContentError& e) {
    throw ContentError(file, e.pointer(), e.detail());
  }
}

Recipe ParseRecipe(std::string_view text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    throw ContentError("", "", std::string("not JSON: ") + e.what());
  }
  return ReadRecipe(doc, "");
}

std::string RecipeName(std::string_view clip) {
  const std::string n(clip);
  if (n.empty() || n.find("..") != std::string::npos || n.front() == '/' ||
      n.find('\\') != std::string::npos || n.find('\0') != std::string::npos)
    return {};
  return "Sounds/Clips/" + n;
}

bool LoadRecipe(engine::AssetStore& content, std::string_view clip, Recipe& recipe) {
  const std::string name = RecipeName(clip);
  if (name.empty()) throw ContentError("", "", "\"" + std::string(clip) + "\" is not a clip's name");
  const json* doc = content.LoadDocument(name);
  if (!doc) return false;
  recipe = ReadRecipe(*doc, name + ".json");
  return true;
}

ClipRender::ClipRender(Recipe recipe, int rate) : recipe_(std::move(recipe)) {
  if (rate <= 0 || rate > kHighestRate) {
    done_ = true;
    return;
  }
  rate_ = rate;
  double end = recipe_.seconds;
  if (end <= 0)
    for (const Note& n : recipe_.notes) end = std::max(end, n.at + n.length + n.release);
  // A recipe built in code rather than read may ask for more than a read one can.
  end = std::clamp(end, 0.0, kLongestClip);
  out_.assign(Frames(end, rate_), 0.0f);
  if (out_.empty()) {
    done_ = true;
    return;
  }
  for (const Note& n : recipe_.notes) work_ += Frames(n.length + n.release, rate_);
  work_ += out_.size();
}

void ClipRender::StartNote() {
  const Note& n = recipe_.notes[note_];
  const double r = rate_;
  first_ = Frames(n.at, r);
  count_ = Frames(n.length + n.release, r);
  held_ = Frames(n.length, r);
  noise_ = static_cast<std::uint32_t>(2654435761u * (note_ + 1)) | 1u;
  // The glide and the decay are exponentials of time: each sample multiplies by a constant step.
  // A glide shorter than a sample is none, so that the step stays finite.
  glideStep_ = held_ > 0 && n.to != n.from ? std::exp(std::log(n.to / n.from) / (n.length * r)) : 1;
  decayStep_ = n.decay > 0 ? std::exp(-1 / (n.decay * r)) : 1;
  smoothing_ = n.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * n.lowpass / r) : 1;
  attackStep_ = n.attack > 0 ? 1 / (n.attack * r) : 1;
  releaseStep_ = n.release > 0 ? 1 / (n.release * r) : 1;
  phase_ = 0;
  filtered_ = 0;
  freq_ = n.from;
  falling_ = 1;
  rising_ = n.attack > 0 ? 0 : 1;
  fading_ = 1;
  sample_ = 0;
  started_ = true;
}

bool ClipRender::Step(std::size_t budget) {
  if (done_) return true;
  const std::size_t frames = out_.size();
  const double step = 1 / rate_;
  while (note_ < recipe_.notes.size() && budget > 0) {
    if (!started_) StartNote();
    const Note& n = recipe_.notes[note_];
    const std::size_t until = sample_ + std::min(budget, count_ - sample_);
    budget -= until - sample_;
    Voice v{phase_, filtered_, freq_, falling_, rising_, fading_, noise_};
    const Params p{out_.data(), frames,     first_,      held_,      recipe_.loop, n.decay > 0, n.sustain,
                   n.volume,    smoothing_, attackStep_, decayStep_, releaseStep_, glideStep_,  step};
    bool cut = false;
    std::size_t from = sample_;
    switch (n.wave) {
      case Wave::Sine:
        v = Run<Wave::Sine>(p, v, from, until, cut);
        break;
      case Wave::Triangle:
        v = Run<Wave::Triangle>(p, v, from, until, cut);
        break;
      case Wave::Square:
        v = Run<Wave::Square>(p, v, from, until, cut);
        break;
      case Wave::Saw:
        v = Run<Wave::Saw>(p, v, from, until, cut);
        break;
      case Wave::Noise:
        v = Run<Wave::Noise>(p, v, from, until, cut);
        break;
    }
    sample_ = from;
    phase_ = v.phase;
    filtered_ = v.filtered;
    freq_ = v.freq;
    falling_ = v.falling;
    rising_ = v.rising;
    fading_ = v.fading;
    noise_ = v.noise;
    if (cut || sample_ >= count_) {
      ++note_;
      started_ = false;
    }
  }
  if (note_ < recipe_.notes.size()) return false;
  // The gain, the clamp, and nothing that is not a number past this point, whatever the notes did.
  const std::size_t until = finished_ + std::min(budget, frames - finished_);
  for (; finished_ < until; ++finished_) {
    const float s = out_[finished_] * recipe_.gain;
    out_[finished_] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  }
  done_ = finished_ >= frames;
  return done_;
}

std::vector<float> Render(const Recipe& recipe, int rate) {
  ClipRender render(recipe, rate);
  render.Step(SIZE_MAX);
  return std::move(render.samples());
}

std::string ClipPath(const std::string& root, std::string_view name, const char* extension) {
  const std::string n(name);
  if (RecipeName(name).empty()) return {};
  return (std::filesystem::path(root) / "Sounds" / "Clips" / (n + extension)).string();
}

bool RenderClip(engine::AssetStore& content, std::string_view name, int rate, std::vector<float>& mono,
                std::string& why) {
  try {
    Recipe recipe;
    if (!LoadRecipe(content, name, recipe)) {
      why = "no recipe " + RecipeName(name) + ".json";
      return false;
    }
    mono = Render(recipe, rate);
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace sound
