// The mixer's arithmetic, heard without a sound card: what a block of samples holds after a play.

#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/Mixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "support/WorldFixture.h"

namespace {

using desktop::Clip;
using desktop::Mixer;

// A clip of `frames` frames whose left channel counts up from 0.01 and right channel is constant.
Clip Ramp(std::size_t frames) {
  Clip c;
  for (std::size_t i = 0; i < frames; ++i) {
    c.samples.push_back(0.01f * static_cast<float>(i + 1));
    c.samples.push_back(0.25f);
  }
  return c;
}

// A mixer playing the sources of the fixture's world: clips "short" (8 frames) and "long" (1000),
// "slow" (8 frames, made in three steps) and "missing", which cannot be loaded.
class MixerTest : public support::WorldFixture {
 protected:
  int loads = 0;
  Mixer mixer{[this](std::string_view name, Clip& clip) {
    ++loads;
    if (name == "missing") return false;
    clip = Ramp(name == "long" ? 1000 : 8);
    // "slow" is made in three steps, as a long recipe is.
    if (name == "slow") {
      clip.samples.clear();
      clip.rest = [steps = 0](Clip& into) mutable {
        if (++steps < 3) return false;
        into = Ramp(8);
        return true;
      };
    }
    return true;
  }};
  engine::AudioSource* Source(const char* clip) {
    auto* s = world->CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    s->clip = clip;
    return s;
  }
  MixerTest() { engine::AudioSource::SetPlayer(&mixer); }
  // Unplugged before the world goes, so that its sources stop without reaching the mixer.
  ~MixerTest() override { engine::AudioSource::SetPlayer(nullptr); }
  std::vector<float> Pull(std::size_t frames) {
    std::vector<float> out(frames * 2, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
  }
};

TEST_F(MixerTest, APlayedClipComesOutAtItsVolumeAndEndsWithItsLastFrame) {
  auto* source = Source("short");
  source->volume = 0.5f;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  const std::vector<float> out = Pull(10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.5f * 0.01f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(out[2 * i + 1], 0.125f);
  }
  EXPECT_EQ(out[16], 0.0f) << "after its end the clip is silent";
  EXPECT_FALSE(source->isPlaying()) << "a clip that does not loop ends";
}

TEST_F(MixerTest, ALoopingClipWrapsAroundAndStopSilencesIt) {
  auto* source = Source("short");
  source->loop = true;
  source->Play();
  const std::vector<float> out = Pull(20);
  EXPECT_FLOAT_EQ(out[2 * 8], 0.01f) << "frame 8 is the clip's first frame again";
  EXPECT_FLOAT_EQ(out[2 * 19], 0.04f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_EQ(mixer.voicesPlaying(), 0u);
  EXPECT_EQ(Pull(4)[0], 0.0f);
}

TEST_F(MixerTest, PitchTwoPlaysTheClipInHalfTheTime) {
  auto* source = Source("short");
  source->pitch = 2;
  source->Play();
  const std::vector<float> out = Pull(6);
  EXPECT_FLOAT_EQ(out[0], 0.01f);
  EXPECT_FLOAT_EQ(out[2], 0.03f);
  EXPECT_FLOAT_EQ(out[6], 0.07f);
  EXPECT_EQ(out[8], 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(MixerTest, TwoSourcesAddUpAndAReplayRestartsRatherThanLayers) {
  auto* a = Source("long");
  auto* b = Source("long");
  a->Play();
  b->Play();
  EXPECT_FLOAT_EQ(Pull(1)[1], 0.5f);
  a->Play();  // from the start again, on the same voice
  EXPECT_EQ(mixer.voicesPlaying(), 2u);
  const std::vector<float> out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.01f + 0.02f);
  EXPECT_EQ(loads, 1) << "a clip is loaded once";
}

TEST_F(MixerTest, ALoudSumIsClampedAndAMissingClipIsSilence) {
  std::vector<engine::AudioSource*> many;
  for (int i = 0; i < 8; ++i) {
    many.push_back(Source("long"));
    many.back()->Play();
  }
  EXPECT_FLOAT_EQ(Pull(1)[1], 1.0f);
  auto* missing = Source("missing");
  missing->Play();
  EXPECT_FALSE(missing->isPlaying());
}

TEST_F(MixerTest, ASourceThatIsDeactivatedFallsSilent) {
  auto* source = Source("long");
  source->loop = true;
  source->Play();
  source->gameObject().SetActive(false);
  EXPECT_EQ(mixer.voicesPlaying(), 0u);
}

}  // namespace

// A clip still being made holds its play back, not the frame: the source plays to the game, the
// card hears nothing, and the clip is heard from its start once it is whole; a stop meanwhile
// cancels it.
TEST_F(MixerTest, APlayOfAClipStillBeingMadeWaitsForIt) {
  auto* source = Source("slow");
  auto* stopped = world->CreateObject("Other")->AddComponent<engine::AudioSource>();
  stopped->clip = "slow";
  source->Play();
  stopped->Play();
  stopped->Stop();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(mixer.voicesPlaying(), 0u);
  EXPECT_EQ(Pull(2)[0], 0.0f);
  mixer.Pump();
  mixer.Pump();
  EXPECT_EQ(mixer.voicesPlaying(), 0u);
  mixer.Pump();
  EXPECT_EQ(mixer.voicesPlaying(), 1u);
  EXPECT_FALSE(stopped->isPlaying());
  EXPECT_FLOAT_EQ(Pull(1)[0], 0.01f);
  EXPECT_EQ(loads, 1);
}
