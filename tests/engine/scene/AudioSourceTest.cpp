// Audio sources: silent, with their playing state readable, and heard by a front end's player.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/scene/AudioSource.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "support/TempDir.h"

using engine::AudioSource;
using engine::GameObject;

namespace {

// What a front end's real output would be told; a test ends a sound as a clip running out would.
class RecordingPlayer final : public engine::AudioPlayer {
 public:
  // Appends one line per call: the clip, " loop" if it is set, then volume and pitch. Each number
  // keeps the first four characters of its std::to_string text, so 0.5f gives "0.500000" and then
  // "0.50".
  void Play(const AudioSource& s) override {
    calls.push_back("play " + s.clip + (s.loop ? " loop" : "") + " v" +
                    std::to_string(s.volume).substr(0, 4) + " p" + std::to_string(s.pitch).substr(0, 4));
    // Holds a single source, so playing a second one replaces the first without a stop being
    // recorded.
    sounding = &s;
  }
  void Stop(const AudioSource& s) override {
    calls.push_back("stop " + s.clip);
    // The stop is recorded whichever source it names, but only the source now sounding clears the
    // state.
    if (sounding == &s) sounding = nullptr;
  }
  bool IsPlaying(const AudioSource& s) const override { return sounding == &s; }
  std::vector<std::string> calls;
  // Points at a source it does not own; null means nothing sounds. It is compared by address and
  // not dereferenced, so tests may clear it to end a sound.
  const AudioSource* sounding = nullptr;
};

class Audio : public enginetest::EngineTest {
 protected:
  Audio() { engine::RegisterEngineTypes(); }
  // A test's RecordingPlayer is a local of the test body and is gone by now. Clearing the pointer
  // here, before the base fixture is torn down, keeps later calls from reaching it.
  ~Audio() override { AudioSource::SetPlayer(nullptr); }
  // Adds the source to `on`, or to a new "Speaker" object if none is given. The clip is set after
  // the component is added, so adding it cannot depend on the clip.
  AudioSource* Source(const char* clip, GameObject* on = nullptr) {
    auto* s = (on ? on : world->CreateObject("Speaker"))->AddComponent<AudioSource>();
    s->clip = clip;
    return s;
  }
};

TEST_F(Audio, PlaysUntilStoppedAndRestartsInsteadOfLayering) {
  RecordingPlayer player;
  AudioSource::SetPlayer(&player);
  AudioSource* s = Source("merge");
  s->volume = 0.5f;
  s->pitch = 0.75f;
  EXPECT_FALSE(s->isPlaying());

  s->Play();
  // Time passing must not end the sound: this player keeps it until a stop, or until the test
  // clears `sounding`.
  Steps(10);
  EXPECT_TRUE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 2u);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->Stop();
  EXPECT_EQ(player.calls,
            (std::vector<std::string>{"play merge v0.50 p0.75", "play merge v0.50 p0.75", "stop merge"}))
      << "a second play starts the one sound again; a stop of a silent source says nothing";
}

TEST_F(Audio, NothingPlaysWithoutAClipOrOnAnInactiveObject) {
  // No player is set in this test, so the playing state has to be right without a front end.
  AudioSource* silent = Source("");
  silent->Play();
  EXPECT_FALSE(silent->isPlaying());
  // A refused play is not counted either.
  EXPECT_EQ(silent->playCount(), 0u);

  GameObject* hidden = world->CreateObject("Hidden");
  AudioSource* off = Source("hatch", hidden);
  hidden->SetActive(false);
  off->Play();
  EXPECT_FALSE(off->isPlaying());

  AudioSource* disabled = Source("hatch");
  disabled->SetEnabled(false);
  disabled->Play();
  EXPECT_FALSE(disabled->isPlaying());
}

TEST_F(Audio, PlayOnAwakePlaysOnEveryActivationAndDeactivationSilences) {
  GameObject* o = world->CreateObject("Music");
  AudioSource* s = Source("music", o);
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying()) << "the flag set on an active source starts nothing by itself";

  // The source was active before the flag was set, so it takes a switch off and on again to give
  // an activation that sees the flag.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playCount(), 1u);
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  // One play for each of the two activations; the deactivation between them adds none.
  EXPECT_EQ(s->playCount(), 2u);
}

TEST_F(Audio, TheFrontEndsPlayerSaysWhenASoundHasEnded) {
  RecordingPlayer player;
  AudioSource::SetPlayer(&player);
  AudioSource* s = Source("hatch");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  player.sounding = nullptr;  // the clip ran out
  // The source was not told of the end, so the answer must come from the player's IsPlaying.
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, ADestroyedSourceFallsSilentAndACopyStartsSilent) {
  RecordingPlayer player;
  AudioSource::SetPlayer(&player);
  GameObject* o = world->CreateObject("Loop");
  AudioSource* s = Source("music", o);
  s->loop = true;
  s->Play();

  // Copied while the original sounds: settings such as clip and loop carry over, the playing state
  // and the play count do not.
  AudioSource* copy = engine::Instantiate(*s);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(copy->playCount(), 0u);
  EXPECT_EQ(copy->clip, "music");
  EXPECT_TRUE(copy->loop);

  world->DestroyImmediate(o);
  // `s` and `o` are gone after the destruction, so only the player's own record is looked at.
  EXPECT_EQ(player.calls.back(), "stop music");
  EXPECT_EQ(player.sounding, nullptr);
}

TEST(AudioContent, ASceneSourcePlayingOnAwakeStartsWithTheScene) {
  engine::RegisterEngineTypes();
  support::TempDir content;
  content.Write("Scenes/Room.json", R"({"type": "Scene", "objects": [
    {"name": "Radio", "components": [{"type": "AudioSource", "clip": "song", "loop": true, "playOnAwake": true,
                                      "volume": 0.25, "pitch": 0.5}]},
    {"name": "Bell", "components": [{"type": "AudioSource", "clip": "ding"}]}]})");
  engine::WorldServices services;
  services.contentRoot = content.root();
  engine::World world(services);
  world.LoadScene("Room");
  std::vector<AudioSource*> sources;
  // Pushes one entry per object, null if it has no source. The indexes below rely on Radio being
  // visited before Bell, as in the scene.
  world.ForEachObject([&](GameObject& o) { sources.push_back(o.GetComponent<AudioSource>()); });
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->isPlaying());
  EXPECT_TRUE(sources[0]->loop);
  EXPECT_FLOAT_EQ(sources[0]->volume, 0.25f);
  EXPECT_FLOAT_EQ(sources[0]->pitch, 0.5f);
  EXPECT_FALSE(sources[1]->isPlaying());
}

}  // namespace
