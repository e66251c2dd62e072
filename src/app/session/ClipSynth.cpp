#include "app/session/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace sound {

namespace {

// A clip longer than this is a mistake in its recipe, not a sound; it would only eat memory.
constexpr double kLongestClip = 120;

Wave WaveNamed(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave \"" + name + "\"");
}

double Number(const nlohmann::json& o, const char* key, double fallback, double lo, double hi) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return v;
}

Note ParseNote(const nlohmann::json& n) {
  if (!n.is_object()) throw std::runtime_error("is not an object");
  Note note;
  note.at = Number(n, "at", 0, 0, kLongestClip);
  note.length = Number(n, "length", 0, 0, kLongestClip);
  auto wave = n.find("wave");
  if (wave == n.end() || !wave->is_string()) throw std::runtime_error("has no \"wave\"");
  note.wave = WaveNamed(wave->get<std::string>());
  if (auto freq = n.find("freq"); freq != n.end()) {
    if (!freq->is_array() || freq->empty() || freq->size() > 2)
      throw std::runtime_error("\"freq\" is not one or two frequencies");
    for (const auto& f : *freq)
      if (!f.is_number() || !(f.get<double>() > 0) || f.get<double>() > 100000)
        throw std::runtime_error("\"freq\" is out of range");
    note.from = (*freq)[0].get<double>();
    note.to = freq->size() > 1 ? (*freq)[1].get<double>() : note.from;
  } else if (note.wave != Wave::Noise) {
    throw std::runtime_error("has no \"freq\"");
  }
  note.volume = static_cast<float>(Number(n, "volume", 1, 0, 10));
  note.attack = Number(n, "attack", 0, 0, kLongestClip);
  note.decay = Number(n, "decay", 0, 0, kLongestClip);
  note.sustain = static_cast<float>(Number(n, "sustain", 0, 0, 1));
  note.release = Number(n, "release", note.release, 0, kLongestClip);
  note.lowpass = Number(n, "lowpass", 0, 0, 100000);
  return note;
}

// The same noise everywhere: a small generator of our own, seeded per note.
struct Noise {
  std::uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// A sine from a table, so that a long loop renders in milliseconds rather than tenths of a second
// (the page renders the music as the menu first shows). 4096 points with linear interpolation are
// far below what a phone's speaker can tell apart from the real thing.
class SineTable {
 public:
  SineTable() {
    for (std::size_t i = 0; i <= kSize; ++i)
      values_[i] = static_cast<float>(std::sin(2 * std::numbers::pi * static_cast<double>(i) / kSize));
  }
  float operator()(double phase) const {
    const double x = phase * kSize;
    const auto i = static_cast<std::size_t>(x);
    const auto f = static_cast<float>(x - static_cast<double>(i));
    return values_[i] + (values_[i + 1] - values_[i]) * f;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  float values_[kSize + 1];
};

float Oscillator(Wave wave, double phase, Noise& noise) {
  static const SineTable sine;
  switch (wave) {
    case Wave::Sine:
      return sine(phase);
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
    case Wave::Noise:
      return noise.Next();
  }
  return 0;
}

}  // namespace

Recipe ParseRecipe(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(std::string("not JSON: ") + e.what());
  }
  if (!json.is_object()) throw std::runtime_error("a clip recipe is an object");
  Recipe recipe;
  recipe.seconds = Number(json, "seconds", 0, 0, kLongestClip);
  if (auto loop = json.find("loop"); loop != json.end()) {
    if (!loop->is_boolean()) throw std::runtime_error("\"loop\" is not true or false");
    recipe.loop = loop->get<bool>();
  }
  recipe.gain = static_cast<float>(Number(json, "gain", 1, 0, 10));
  auto notes = json.find("notes");
  if (notes == json.end() || !notes->is_array()) throw std::runtime_error("a clip recipe has \"notes\"");
  for (std::size_t i = 0; i < notes->size(); ++i) {
    try {
      recipe.notes.push_back(ParseNote((*notes)[i]));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("note " + std::to_string(i) + " " + e.what());
    }
    const Note& n = recipe.notes.back();
    if (n.at + n.length + n.release > kLongestClip)
      throw std::runtime_error("note " + std::to_string(i) + " ends past " +
                               std::to_string(static_cast<int>(kLongestClip)) + " s");
  }
  if (recipe.loop && recipe.seconds <= 0) throw std::runtime_error("a looping clip says how long it is");
  return recipe;
}

bool LoadRecipe(const std::string& path, Recipe& recipe, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    recipe = ParseRecipe(text.str());
    return true;
  } catch (const std::exception& e) {
    why = path + ": " + e.what();
    return false;
  }
}

std::vector<float> Render(const Recipe& recipe, int rate) {
  if (rate <= 0) return {};
  const double r = rate;
  double end = recipe.seconds;
  if (end <= 0)
    for (const Note& n : recipe.notes) end = std::max(end, n.at + n.length + n.release);
  const auto frames = static_cast<std::size_t>(std::llround(end * r));
  std::vector<float> out(frames, 0.0f);
  if (frames == 0) return out;

  for (std::size_t k = 0; k < recipe.notes.size(); ++k) {
    const Note& n = recipe.notes[k];
    const auto first = static_cast<std::size_t>(std::llround(n.at * r));
    const auto count = static_cast<std::size_t>(std::llround((n.length + n.release) * r));
    Noise noise{static_cast<std::uint32_t>(2654435761u * (k + 1)) | 1u};
    // The glide and the decay are exponentials of time: each sample multiplies by a constant step.
    const double glideStep =
        n.length > 0 && n.to != n.from ? std::exp(std::log(n.to / n.from) / (n.length * r)) : 1;
    const double decayStep = n.decay > 0 ? std::exp(-1 / (n.decay * r)) : 1;
    const double smoothing = n.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * n.lowpass / r) : 1;
    const auto held = static_cast<std::size_t>(std::llround(n.length * r));
    const double attackStep = n.attack > 0 ? 1 / (n.attack * r) : 1;
    const double releaseStep = n.release > 0 ? 1 / (n.release * r) : 1;
    const double step = 1 / r;
    double phase = 0, filtered = 0, freq = n.from, falling = 1, rising = n.attack > 0 ? 0 : 1, fading = 1;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = first + i;
      if (at >= frames) {
        if (!recipe.loop) break;
        at %= frames;
      }
      double level = rising * fading;
      if (n.decay > 0) level *= n.sustain + (1 - n.sustain) * falling;
      const float raw = Oscillator(n.wave, phase, noise);
      filtered += smoothing * (raw - filtered);
      out[at] += static_cast<float>(filtered * level) * n.volume;
      rising = std::min(1.0, rising + attackStep);
      falling *= decayStep;
      if (i + 1 >= held) fading = std::max(0.0, fading - releaseStep);
      if (i < held) freq *= glideStep;
      phase += freq * step;
      if (phase >= 1) phase -= std::floor(phase);
    }
  }
  for (float& s : out) s = std::clamp(s * recipe.gain, -1.0f, 1.0f);
  return out;
}

std::string ClipPath(const std::string& root, std::string_view name, const char* extension) {
  const std::string n(name);
  if (n.empty() || n.find("..") != std::string::npos || n.front() == '/' || n.find('\\') != std::string::npos)
    return {};
  return (std::filesystem::path(root) / "Sounds" / "Clips" / (n + extension)).string();
}

bool RenderClip(const std::string& root, std::string_view name, int rate, std::vector<float>& mono,
                std::string& why) {
  const std::string path = ClipPath(root, name, ".json");
  if (path.empty()) {
    why = "\"" + std::string(name) + "\" is not a clip's name";
    return false;
  }
  Recipe recipe;
  if (!LoadRecipe(path, recipe, why)) return false;
  mono = Render(recipe, rate);
  return true;
}

}  // namespace sound
