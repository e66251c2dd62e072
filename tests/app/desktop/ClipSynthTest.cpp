// The clips' recipes turned into samples: pitch, glide, envelope, filter, loop seams, and every
// sound of the default content audible and within range.

#include "app/session/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/desktop/AudioOut.h"
#include "support/TempDir.h"

namespace {

using sound::ParseRecipe;
using sound::Render;

constexpr int kRate = 8000;

// Upward zero crossings in frames [from, to): about the frequency times the seconds.
int Crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++n;
  return n;
}

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(ClipSynth, ASineNoteHasItsPitchVolumeAndLength) {
  const auto s = Render(ParseRecipe(R"({"notes":[{"at":0.25,"length":0.5,"wave":"sine","freq":[440],
                                         "volume":0.5,"release":0}]})"),
                        kRate);
  // The clip lasts until the note ends; before the note it is silent.
  ASSERT_EQ(s.size(), 6000u);
  EXPECT_EQ(Peak(s, 0, 2000), 0.0f);
  EXPECT_NEAR(Peak(s, 2000), 0.5f, 0.01f);
  EXPECT_NEAR(Crossings(s, 2000, 6000), 220, 1);
}

TEST(ClipSynth, APitchGlidesFromTheFirstFrequencyToTheSecond) {
  const auto s = Render(ParseRecipe(R"({"notes":[{"length":1,"wave":"square","freq":[200,800]}]})"), kRate);
  // An exponential glide: about 200 Hz at the start, 400 in the middle, 800 at the end.
  EXPECT_NEAR(Crossings(s, 0, 400), 200 * 0.05 * 1.07, 2);
  EXPECT_NEAR(Crossings(s, 3800, 4200), 400 * 0.05, 2);
  EXPECT_NEAR(Crossings(s, 7600, 8000), 800 * 0.05 * 0.97, 2);
}

TEST(ClipSynth, TheEnvelopeRisesDecaysAndReleases) {
  const auto s = Render(ParseRecipe(R"({"notes":[{"length":0.5,"wave":"square","freq":[100],"attack":0.1,
                                         "decay":0.1,"sustain":0.25,"release":0.25}]})"),
                        kRate);
  ASSERT_EQ(s.size(), 6000u);
  EXPECT_LT(Peak(s, 0, 40), 0.05f);     // the attack starts from silence
  EXPECT_GT(Peak(s, 600, 900), 0.45f);  // near the top at the attack's end, already decaying
  EXPECT_NEAR(Peak(s, 3600, 4000), 0.25f + 0.75f * std::exp(-4.5f), 0.03f);  // near the sustain level
  EXPECT_LT(Peak(s, 5990), 0.002f);                                          // released to silence
  EXPECT_GT(Peak(s, 4400, 4800), 0.1f);                                      // but not cut off at the length
}

TEST(ClipSynth, ALowPassTakesTheEdgesOffASquare) {
  const char* sharp = R"({"notes":[{"length":0.5,"wave":"square","freq":[1000]}]})";
  const char* soft = R"({"notes":[{"length":0.5,"wave":"square","freq":[1000],"lowpass":300}]})";
  const auto a = Render(ParseRecipe(sharp), kRate), b = Render(ParseRecipe(soft), kRate);
  EXPECT_GT(Peak(a, 1000), 0.99f);
  EXPECT_LT(Peak(b, 1000), 0.5f);
  EXPECT_NEAR(Crossings(b, 0, 4000), 500, 2);  // the pitch stays
}

TEST(ClipSynth, ALoopBringsTheTailsRoundToItsStartAndAOneShotDropsThem) {
  const char* recipe = R"({"seconds":1,"loop":%s,"notes":[{"at":0.9,"length":0.2,"wave":"sine","freq":[50],
                           "release":0}]})";
  char text[256];
  std::snprintf(text, sizeof text, recipe, "true");
  const auto looped = Render(ParseRecipe(text), kRate);
  std::snprintf(text, sizeof text, recipe, "false");
  const auto once = Render(ParseRecipe(text), kRate);
  ASSERT_EQ(looped.size(), 8000u);
  ASSERT_EQ(once.size(), 8000u);
  EXPECT_GT(Peak(looped, 0, 800), 0.9f);
  EXPECT_EQ(Peak(once, 0, 800), 0.0f);
  // The seam: the last frame runs on into the first without a jump.
  EXPECT_NEAR(looped.front(), looped.back(), 0.05f);
}

TEST(ClipSynth, NotesAddUpAreScaledByTheGainAndClampedAndNoiseIsTheSameEachTime) {
  const char* loud = R"({"gain":3,"notes":[{"length":0.1,"wave":"saw","freq":[100]},
                                            {"length":0.1,"wave":"noise","volume":0.5}]})";
  const auto a = Render(ParseRecipe(loud), kRate), b = Render(ParseRecipe(loud), kRate);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Peak(a), 1.0f);
  for (float v : a) EXPECT_TRUE(v >= -1 && v <= 1);
  const auto noise = Render(ParseRecipe(R"({"notes":[{"length":0.1,"wave":"noise"}]})"), kRate);
  EXPECT_GT(Peak(noise), 0.5f);
  EXPECT_GT(Crossings(noise, 0, noise.size()), 100);
}

TEST(ClipSynth, TheRateSetsTheFramesNotTheSound) {
  const char* recipe = R"({"notes":[{"length":0.5,"wave":"triangle","freq":[300],"release":0}]})";
  const auto low = Render(ParseRecipe(recipe), 8000), high = Render(ParseRecipe(recipe), 48000);
  ASSERT_EQ(low.size(), 4000u);
  ASSERT_EQ(high.size(), 24000u);
  EXPECT_EQ(Crossings(low, 0, low.size()), Crossings(high, 0, high.size()));
  EXPECT_TRUE(Render(ParseRecipe(recipe), 0).empty());
}

TEST(ClipSynth, ABadRecipeIsAnErrorThatSaysWhere) {
  struct Case {
    const char* recipe;
    const char* says;
  } cases[] = {
      {"{", "not JSON"},
      {"[]", "object"},
      {R"({"notes":{}})", "notes"},
      {R"({"notes":[{"length":1,"wave":"organ","freq":[1]}]})", "note 0 unknown wave \"organ\""},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[1]},{"length":1,"wave":"sine"}]})",
       "note 1 has no \"freq\""},
      {R"({"notes":[{"length":-1,"wave":"sine","freq":[1]}]})", "note 0 \"length\" is out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[0]}]})", "note 0 \"freq\" is out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[1,2,3]}]})", "one or two"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[1],"volume":"loud"}]})", "\"volume\" is not a number"},
      {R"({"notes":[{"at":100,"length":100,"wave":"sine","freq":[1]}]})", "ends past"},
      {R"({"loop":true,"notes":[]})", "says how long"},
      {R"({"loop":1,"notes":[]})", "\"loop\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    try {
      ParseRecipe(c.recipe);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// The clip files: a recipe first, a recording when there is none, and nothing outside the root.
TEST(ClipFiles, ARecipeIsPreferredToARecordingAndANameStaysInsideTheRoot) {
  support::TempDir root;
  const auto clips = root.path() / "Sounds" / "Clips";
  std::filesystem::create_directories(clips);
  std::ofstream(clips / "tick.json")
      << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500],"release":0}]})";
  std::ofstream(clips / "bad.json") << R"({"notes":[{"wave":"sine"}]})";
  std::ofstream(root.path() / "outside.json") << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500]}]})";

  desktop::Clip clip;
  std::string why;
  ASSERT_TRUE(desktop::AudioOut::LoadClip(root.path().string(), "tick", 8000, clip, why)) << why;
  ASSERT_EQ(clip.frames(), 800u);
  for (std::size_t i = 0; i < clip.frames(); ++i) ASSERT_EQ(clip.samples[2 * i], clip.samples[2 * i + 1]);
  EXPECT_NEAR(Peak(clip.samples), 1.0f, 0.01f);

  struct Case {
    const char* name;
    const char* says;
  } refused[] = {{"bad", "bad.json: note 0 has no \"freq\""},
                 {"missing", "missing.wav"},
                 {"../../outside", "not a clip's name"},
                 {"", "not a clip's name"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    why.clear();
    EXPECT_FALSE(desktop::AudioOut::LoadClip(root.path().string(), c.name, 8000, clip, why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

// Each sound the content defines has a recipe that plays something audible and undistorted; the
// looping one loops without a click.
TEST(ClipFiles, EverySoundOfTheContentRendersAudiblyAndTheMusicLoopsSmoothly) {
  const std::filesystem::path defs = std::filesystem::path(MM_ASSETS_DIR) / "Sounds" / "SoundDatas";
  int sounds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(defs)) {
    const nlohmann::json def = nlohmann::json::parse(std::ifstream(entry.path()));
    const std::string clip = def.at("audioClip");
    SCOPED_TRACE(clip);
    std::vector<float> mono;
    std::string why;
    ASSERT_TRUE(sound::RenderClip(MM_ASSETS_DIR, clip, 48000, mono, why)) << why;
    ++sounds;
    EXPECT_GT(Peak(mono), 0.1f);
    // Below full scale: a recipe whose notes add up past it is clamped, and sounds distorted.
    EXPECT_LT(Peak(mono), 0.99f);
    for (float v : mono) ASSERT_TRUE(std::isfinite(v));
    const bool loop = def.value("isLoop", false);
    if (loop) {
      EXPECT_GE(mono.size(), 48000u * 4);  // long enough not to grate
      EXPECT_LT(std::fabs(mono.front() - mono.back()), 0.05f);
    } else {
      EXPECT_LT(mono.size(), 48000u * 2);        // an effect is short
      EXPECT_LT(std::fabs(mono.back()), 0.02f);  // and fades out rather than stopping with a click
    }
  }
  EXPECT_EQ(sounds, 10);
}

}  // namespace
