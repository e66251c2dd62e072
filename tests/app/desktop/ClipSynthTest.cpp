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
#include "engine/content/AssetStore.h"
#include "engine/core/ContentError.h"
#include "engine/world/World.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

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

TEST(ClipSynth, ABadRecipeIsAContentErrorAtItsValue) {
  struct Case {
    const char* recipe;
    const char* pointer;
    const char* says;
  } cases[] = {
      {"{", "", "not JSON"},
      {"[]", "", "object"},
      {R"({"notes":{}})", "/notes", "notes"},
      {R"({"notes":[{"length":1,"wave":"organ","freq":[100]}]})", "/notes/0/wave", "unknown wave \"organ\""},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100]},{"length":1,"wave":"sine"}]})", "/notes/1",
       "has no \"freq\""},
      {R"({"notes":[{"length":-1,"wave":"sine","freq":[100]}]})", "/notes/0/length", "out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[0]}]})", "/notes/0/freq/0", "out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100,2,3]}]})", "/notes/0/freq", "one or two"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100],"volume":"loud"}]})", "/notes/0/volume",
       "\"volume\" is not a number"},
      {R"({"notes":[{"at":50,"length":50,"wave":"sine","freq":[100]}]})", "/notes/0", "ends past 60 s"},
      {R"({"loop":true,"notes":[]})", "/seconds", "says how long"},
      {R"({"loop":1,"notes":[]})", "/loop", "\"loop\""},
      // Values no speaker plays: each was accepted once and filled the clip with NaN or silence.
      {R"({"notes":[{"length":1,"wave":"sine","freq":[1e-300]}]})", "/notes/0/freq/0",
       "1e-300 Hz is out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[5e-324]}]})", "/notes/0/freq/0", "out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100,1e-300]}]})", "/notes/0/freq/1", "out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[99999]}]})", "/notes/0/freq/0", "20 to 20000 Hz"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100],"lowpass":1e-300}]})", "/notes/0/lowpass",
       "out of range"},
      {R"({"notes":[{"length":1,"wave":"sine","freq":[100],"volume":9}]})", "/notes/0/volume", "0 to 4"},
      {R"({"gain":9,"notes":[]})", "/gain", "0 to 4"},
      {R"({"seconds":61,"notes":[]})", "/seconds", "0 to 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    try {
      ParseRecipe(c.recipe);
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.pointer(), c.pointer) << e.what();
      EXPECT_NE(e.detail().find(c.says), std::string::npos) << e.what();
    }
  }
}

// The work a recipe may ask for is bounded: notes times length, and the number of notes.
TEST(ClipSynth, ARecipeThatWouldTakeTooLongToRenderIsRefused) {
  auto notes = [](int count, double length) {
    std::string text = R"({"seconds":60,"notes":[)";
    for (int i = 0; i < count; ++i)
      text += std::string(i ? "," : "") + R"({"length":)" + std::to_string(length) + R"(,"wave":"noise"})";
    return text + "]}";
  };
  // 200 notes of 59 s, as a 20 KB recipe once held the window's start-up for seconds.
  try {
    ParseRecipe(notes(200, 59));
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.pointer(), "/notes/4") << e.what();
    EXPECT_NE(e.detail().find("at most 240 s"), std::string::npos) << e.what();
  }
  try {
    ParseRecipe(notes(1025, 0));
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.pointer(), "/notes") << e.what();
  }
  // Up to the bounds is fine, and renders within them.
  const auto s = Render(ParseRecipe(notes(4, 59.9)), kRate);
  EXPECT_EQ(s.size(), static_cast<std::size_t>(sound::kLongestClip * kRate));
}

// Whatever a recipe built in code asks for, no sample that is not a number in -1..1 comes out.
TEST(ClipSynth, NoSampleIsEverNotANumber) {
  sound::Recipe recipe;
  sound::Note n;
  n.length = 1;
  n.from = 1e-300;
  n.to = 1e300;
  recipe.notes.push_back(n);
  n.from = n.to = 5e-324;
  n.attack = 1e-300;
  n.release = 1e-300;
  n.lowpass = 1e-300;
  recipe.notes.push_back(n);
  recipe.gain = 1e30f;
  const auto s = Render(recipe, kRate);
  ASSERT_EQ(s.size(), 8040u);  // the first note's release of 5 ms is the last to end
  for (float v : s) ASSERT_TRUE(std::isfinite(v) && v >= -1 && v <= 1) << v;
  // A rate no card has renders nothing rather than gigabytes.
  EXPECT_TRUE(Render(recipe, sound::kHighestRate + 1).empty());
}

// A long clip renders a bounded piece at a time, and the pieces add up to the clip at once.
TEST(ClipSynth, ALongClipRendersInStepsToTheSameSamples) {
  const sound::Recipe recipe = ParseRecipe(R"({"seconds":2,"loop":true,"gain":0.5,"notes":[
      {"at":0.1,"length":1.5,"wave":"square","freq":[110,440],"decay":0.3,"sustain":0.2,"lowpass":900},
      {"at":1.5,"length":0.9,"wave":"noise","attack":0.2,"release":0.1},
      {"at":0.5,"length":0.3,"wave":"sine","freq":[660]}]})");
  const auto whole = Render(recipe, kRate);
  sound::ClipRender render(recipe, kRate);
  const std::size_t budget = 1000;
  int steps = 0;
  while (!render.Step(budget)) ++steps;
  EXPECT_EQ(render.samples(), whole);
  // One step per budget of work, give or take the last.
  EXPECT_NEAR(steps, static_cast<double>(render.work()) / budget, 2);
  EXPECT_GT(steps, 10);
}

// The clip files: a recipe first, a recording when there is none, and nothing outside the root.
class ClipFiles : public support::WorldFixture {
 protected:
  const support::TempDir& content = OwnContent();
};

TEST_F(ClipFiles, ARecipeIsPreferredToARecordingAndANameStaysInsideTheRoot) {
  const auto clips = content.path() / "Sounds" / "Clips";
  std::filesystem::create_directories(clips);
  std::ofstream(clips / "tick.json")
      << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500],"release":0}]})";
  std::ofstream(clips / "bad.json") << R"({"notes":[{"wave":"sine"}]})";
  std::ofstream(content.path() / "outside.json")
      << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500]}]})";

  desktop::Clip clip;
  std::string why;
  ASSERT_TRUE(desktop::AudioOut::LoadClip(world->assets(), "tick", 8000, clip, why)) << why;
  ASSERT_EQ(clip.frames(), 800u);
  EXPECT_FALSE(clip.rest);
  for (std::size_t i = 0; i < clip.frames(); ++i) ASSERT_EQ(clip.samples[2 * i], clip.samples[2 * i + 1]);
  EXPECT_NEAR(Peak(clip.samples), 1.0f, 0.01f);

  struct Case {
    const char* name;
    const char* says;
  } refused[] = {{"bad", "Sounds/Clips/bad.json: /notes/0: the note has no \"freq\""},
                 {"missing", "missing.wav"},
                 {"../../outside", "not a clip's name"},
                 {"", "not a clip's name"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    why.clear();
    EXPECT_FALSE(desktop::AudioOut::LoadClip(world->assets(), c.name, 8000, clip, why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

// A recipe is content: a run's content change reaches the clip the window plays, and a bad change
// is an error naming the file and the value, as for any other content.
TEST_F(ClipFiles, ARecipeIsReadThroughTheContentStoreWithTheRunsChanges) {
  const auto clips = content.path() / "Sounds" / "Clips";
  std::filesystem::create_directories(clips);
  std::ofstream(clips / "tick.json")
      << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500],"release":0}]})";
  std::ofstream(clips / "tock.json")
      << R"({"notes":[{"length":0.1,"wave":"sine","freq":[500],"release":0}]})";
  world->assets().SetOverride("Sounds/Clips/tick.json", "/notes/0/length", "0.25");
  world->assets().SetOverride("Sounds/Clips/tock.json", "/notes/0/freq", "[1e-300]");

  desktop::Clip clip;
  std::string why;
  ASSERT_TRUE(desktop::AudioOut::LoadClip(world->assets(), "tick", 8000, clip, why)) << why;
  EXPECT_EQ(clip.frames(), 2000u);
  EXPECT_EQ(world->assets().readCount("Sounds/Clips/tick"), 1u);
  // Read once: the window's next play and the runner's check take it from the store.
  ASSERT_TRUE(desktop::AudioOut::LoadClip(world->assets(), "tick", 8000, clip, why)) << why;
  EXPECT_EQ(world->assets().readCount("Sounds/Clips/tick"), 1u);

  EXPECT_FALSE(desktop::AudioOut::LoadClip(world->assets(), "tock", 8000, clip, why));
  EXPECT_EQ(why, "Sounds/Clips/tock.json: /notes/0/freq/0: 1e-300 Hz is out of range 20 to 20000 Hz");
}

// A clip that takes more than a step of work is made a step a frame; a play of it waits for it
// and is heard once it is whole.
TEST_F(ClipFiles, ALongRecipeIsMadeInStepsAndItsPlayWaitsForIt) {
  const auto clips = content.path() / "Sounds" / "Clips";
  std::filesystem::create_directories(clips);
  std::ofstream(clips / "long.json") << R"({"notes":[{"length":30,"wave":"sine","freq":[100]}]})";
  desktop::Clip clip;
  std::string why;
  ASSERT_TRUE(desktop::AudioOut::LoadClip(world->assets(), "long", 48000, clip, why)) << why;
  ASSERT_TRUE(clip.rest);
  EXPECT_EQ(clip.frames(), 0u);
  int steps = 1;
  while (!clip.rest(clip)) ++steps;
  EXPECT_GT(steps, 5);
  EXPECT_EQ(clip.frames(), static_cast<std::size_t>(30.005 * 48000 + 0.5));
}

// Each sound the content defines has a recipe that plays something audible and undistorted; the
// looping one loops without a click.
TEST(ClipContent, EverySoundOfTheContentRendersAudiblyAndTheMusicLoopsSmoothly) {
  engine::WorldServices services;
  services.contentRoot = MM_ASSETS_DIR;
  engine::World world(services);
  const std::filesystem::path defs = std::filesystem::path(MM_ASSETS_DIR) / "Sounds" / "SoundDatas";
  int sounds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(defs)) {
    const nlohmann::json def = nlohmann::json::parse(std::ifstream(entry.path()));
    const std::string clip = def.at("audioClip");
    SCOPED_TRACE(clip);
    std::vector<float> mono;
    std::string why;
    ASSERT_TRUE(sound::RenderClip(world.assets(), clip, 48000, mono, why)) << why;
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
