// Clips from WAV files, as the sound card will play them: stereo floats at the output rate.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/desktop/AudioOut.h"
#include "app/desktop/Mixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <chrono>
#include <thread>

namespace {

// Builds small WAV files byte by byte and loads them through AudioOut::LoadWav, checking length,
// level and channels, and that a missing or malformed file is refused. The last test needs no
// file: its Mixer gets a clip made in memory, and an opened audio device has to play it to the
// end.
void Put32(std::ofstream& out, std::uint32_t v) {
  // Lowest byte first, as RIFF asks on any host: 24000 is 0x5DC0 and goes out as C0 5D 00 00.
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xFF));
}
void Put16(std::ofstream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

// A mono, 16-bit WAV of `samples` at `rate`.
void WriteWav(const std::string& path, int rate, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 36 bytes of header and the samples, so 2400 samples
  // give 36 + 4800 = 4836.
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(rate));
  Put32(out, static_cast<std::uint32_t>(rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  // The cast keeps the bits of a negative sample: -1 goes out as FF FF.
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
}

TEST(AudioOutTest, AMonoClipAtItsOwnRateBecomesStereoAtTheOutputRate) {
  support::TempDir folder;
  const std::string path = (folder.path() / "clip.wav").string();
  WriteWav(path, 24000, std::vector<std::int16_t>(2400, 16384));  // a tenth of a second at half scale
  desktop::Clip clip;
  ASSERT_TRUE(desktop::AudioOut::LoadWav(path, 48000, clip));
  EXPECT_NEAR(static_cast<double>(clip.frames()), 4800, 48) << "a tenth of a second at 48000 frames a second";
  // Samples are interleaved, so frame n has its left at 2n and its right at 2n + 1; 16384 of 32768
  // is 0.5.
  const std::size_t middle = clip.frames() / 2;
  EXPECT_NEAR(clip.samples[2 * middle], 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(clip.samples[2 * middle], clip.samples[2 * middle + 1])
      << "both channels carry the mono sound";
}

TEST(AudioOutTest, AMissingOrBrokenFileIsNoClip) {
  desktop::Clip clip;
  EXPECT_FALSE(desktop::AudioOut::LoadWav("/nonexistent/clip.wav", 48000, clip));
  support::TempDir folder;
  const std::string path = folder.Write("broken.wav", "not a wave file").string();
  EXPECT_FALSE(desktop::AudioOut::LoadWav(path, 48000, clip));
}

TEST(AudioOutTest, TheDevicePullsTheMixerSoAPlayedClipRunsOutOnItsOwn) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    engine::World world;
    desktop::Mixer mixer([](std::string_view, desktop::Clip& clip) {
      clip.samples.assign(2 * 2400, 0.1f);  // 50 ms at 48 kHz
      return true;
    });
    // Declared after the mixer and so destroyed before it, even when the ASSERT below leaves
    // early.
    desktop::AudioOut audio;
    std::string why;
    ASSERT_TRUE(audio.Open(mixer, why)) << why;
    EXPECT_GT(audio.sampleRate(), 0);
    engine::AudioSource::SetPlayer(&mixer);
    auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->clip = "beep";
    source->Play();
    // Nothing but the device's own thread moves the clip along; wait for it, within reason.
    for (int i = 0; i < 200 && source->isPlaying(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait also ends after 200 sleeps, about two seconds, so this check tells a finished clip
    // from a stuck one.
    EXPECT_FALSE(source->isPlaying());
    audio.Close();
    // The mixer dies with this block, so the player pointer is cleared first.
    engine::AudioSource::SetPlayer(nullptr);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
