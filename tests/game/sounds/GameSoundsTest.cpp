// What the player hears, on the default content: the music in the menu and the match and not after
// it, effects only while they are not muted, and the pause menu's switches that mute each apart,
// stored and shown on their labels.

#include "game/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/GameBrain.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/services/SoundBrain.h"
#include "game/GameScene.h"

namespace {

using Vandrel::Core::Sounds::SoundBrain;

class GameSoundsTest : public gametest::SampleSceneTest {
 protected:
  void Boot() {
    engine::WorldServices services;
    services.prefs = &prefs;
    services.log = &log;
    LoadSampleScene(services);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  engine::AudioSource& Source(const char* clip) {
    for (auto& sound : SoundBrain::Instance()->soundClasses)
      if (sound.audioSource && sound.audioSource->clip == clip) return *sound.audioSource;
    ADD_FAILURE() << "no sound plays " << clip;
    static engine::AudioSource none;
    return none;
  }
  void Click(const char* path) {
    engine::GameObject* o = world->FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Click();
  }
  std::string Label(const char* path) {
    engine::GameObject* o = world->FindObject(path);
    return o ? o->GetComponent<engine::Text>()->text : "(none)";
  }

  engine::MemoryPrefs prefs;
  support::CapturingLog log;
};

constexpr const char* kPause = "UI/Safe Area/Pause/";

TEST_F(GameSoundsTest, TheMusicPlaysOnceThroughMenuAndMatchAndStopsWhenTheMatchEnds) {
  Boot();
  engine::AudioSource& music = Source("music");
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.playCount(), 1u);
  Click("UI/Safe Area/Main Menu/Start Button");
  Frames(2);
  EXPECT_EQ(music.playCount(), 1u);  // into the match, not started again

  GameSounds::MatchOver(/*won=*/false);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(Source("lose").playCount(), 1u);
  EXPECT_EQ(Source("win").playCount(), 0u);
  // Unmuting while nothing is wanted starts nothing.
  GameSounds::SetMusicMuted(true);
  GameSounds::SetMusicMuted(false);
  EXPECT_FALSE(music.isPlaying());

  // The next menu wants it again.
  Vandrel::Core::GameBrain::Instance()->SetState(Vandrel::Core::States::MainMenuState::Instance.get());
  Frames(1);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.playCount(), 2u);
}

TEST_F(GameSoundsTest, EffectsPlayByKeyUnlessMutedAndAKeyNeverStartsTheMusic) {
  prefs.SetInt(GameSounds::KEY_MUSIC_MUTED, 1);
  Boot();
  engine::AudioSource& music = Source("music");
  EXPECT_FALSE(music.isPlaying());
  GameSounds* sounds = GameSounds::Instance();
  ASSERT_NE(sounds, nullptr);
  sounds->PlayEffect(static_cast<int>(GameSound::Music));
  EXPECT_EQ(music.playCount(), 0u);

  sounds->PlayEffect(static_cast<int>(GameSound::Coin));
  sounds->PlayEffect(static_cast<int>(GameSound::Coin));
  EXPECT_EQ(Source("coin").playCount(), 2u);
  sounds->PlayEffect(42);  // no such sound: nothing, no error
  GameSounds::SetEffectsMuted(true);
  EXPECT_EQ(prefs.GetInt(GameSounds::KEY_EFFECTS_MUTED, 0), 1);
  GameSounds::Play(GameSound::Coin);
  GameSounds::MatchOver(/*won=*/true);
  EXPECT_EQ(Source("coin").playCount(), 2u);
  EXPECT_EQ(Source("win").playCount(), 0u);
  EXPECT_TRUE(log.errors().empty());
}

TEST_F(GameSoundsTest, ThePauseMenusSwitchesMuteEachApartStoreItAndSaySo) {
  prefs.SetInt(GameSounds::KEY_EFFECTS_MUTED, 1);
  Boot();
  Click("UI/Safe Area/Main Menu/Start Button");
  Frames(1);
  Click("UI/Safe Area/Gameplay/Pause Button");
  Frames(1);
  // Shown as stored when the menu opens.
  EXPECT_EQ(Label("UI/Safe Area/Pause/Music Toggle/Label"), "MUSIC ON");
  EXPECT_EQ(Label("UI/Safe Area/Pause/Sound Toggle/Label"), "SOUND OFF");

  struct Step {
    const char* toggle;
    const char* musicLabel;
    const char* soundLabel;
    int musicMuted, effectsMuted;
    bool musicPlaying;
    unsigned presses;  // the switch's own tick, heard once effects are on
  } steps[] = {
      {"Music Toggle", "MUSIC OFF", "SOUND OFF", 1, 1, false, 0},
      {"Sound Toggle", "MUSIC OFF", "SOUND ON", 1, 0, false, 1},
      {"Music Toggle", "MUSIC ON", "SOUND ON", 0, 0, true, 2},
      {"Sound Toggle", "MUSIC ON", "SOUND OFF", 0, 1, true, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.toggle);
    Click((std::string(kPause) + s.toggle).c_str());
    EXPECT_EQ(Label("UI/Safe Area/Pause/Music Toggle/Label"), s.musicLabel);
    EXPECT_EQ(Label("UI/Safe Area/Pause/Sound Toggle/Label"), s.soundLabel);
    EXPECT_EQ(prefs.GetInt(GameSounds::KEY_MUSIC_MUTED, -1), s.musicMuted);
    EXPECT_EQ(prefs.GetInt(GameSounds::KEY_EFFECTS_MUTED, -1), s.effectsMuted);
    EXPECT_EQ(Source("music").isPlaying(), s.musicPlaying);
    EXPECT_EQ(Source("press").playCount(), s.presses);
  }
  // Turned on again, the music starts from the top: a new play, not a second layer.
  EXPECT_EQ(Source("music").playCount(), 2u);
}

}  // namespace
