/*
 * Plays effects and keeps the music loop in step with two things: whether music is wanted now and
 * the stored mute setting. Entering the menu or a match sets musicWanted_, MatchOver clears it and
 * SetMusicMuted changes the setting; each then calls UpdateMusic, which compares the outcome with
 * musicPlaying_ and starts or stops the loop. Effects read their own setting at each Play.
 */
#include "game/sounds/GameSounds.h"

#include "engine/prefs/Prefs.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/services/SoundBrain.h"

using Vandrel::Core::Sounds::SoundBrain;
using Vandrel::Core::States::GamePlayState;
using Vandrel::Core::States::MainMenuState;

namespace {
SoundBrain::Key KeyOf(GameSound sound) {
  return static_cast<SoundBrain::Key>(static_cast<std::int32_t>(sound));
}
}  // namespace

void GameSounds::Play(GameSound effect) {
  if (EffectsMuted()) return;
  if (SoundBrain* library = SoundBrain::Instance()) library->PlaySound(KeyOf(effect));
}

void GameSounds::PlayEffect(std::int32_t key) {
  // The music has its own switch; an effect key never starts it.
  if (key == static_cast<std::int32_t>(GameSound::Music)) return;
  // A number outside GameSound is still passed on to the library as a key.
  Play(static_cast<GameSound>(key));
}

void GameSounds::MatchOver(bool won) {
  if (GameSounds* self = Instance()) {
    self->musicWanted_ = false;
    self->UpdateMusic();
  }
  // Outside the instance check, since Play needs only the library: the result is heard even
  // without a GameSounds object.
  Play(won ? GameSound::Win : GameSound::Lose);
}

bool GameSounds::MusicMuted() {
  return engine::Prefs::GetInt(KEY_MUSIC_MUTED, 0) != 0;
}

bool GameSounds::EffectsMuted() {
  return engine::Prefs::GetInt(KEY_EFFECTS_MUTED, 0) != 0;
}

void GameSounds::SetMusicMuted(bool muted) {
  engine::Prefs::SetInt(KEY_MUSIC_MUTED, muted ? 1 : 0);
  if (GameSounds* self = Instance()) self->UpdateMusic();
}

void GameSounds::SetEffectsMuted(bool muted) {
  // Nothing is stopped here; the setting counts from the next Play.
  engine::Prefs::SetInt(KEY_EFFECTS_MUTED, muted ? 1 : 0);
}

void GameSounds::Awake() {
  // The states exist as soon as the game brain does; the main menu is entered on the first frame.
  if (auto* menu = MainMenuState::Instance.get())
    menu->MainMenu_OnEntered.Subscribe(this, &GameSounds::OnMenuOrMatch);
  if (auto* match = GamePlayState::Instance.get())
    match->Gameplay_OnEntered.Subscribe(this, &GameSounds::OnMenuOrMatch);
}

// Takes back both subscriptions of Awake, so that the states don't call into a destroyed object.
void GameSounds::OnDestroy() {
  if (auto* menu = MainMenuState::Instance.get())
    menu->MainMenu_OnEntered.Unsubscribe(this, &GameSounds::OnMenuOrMatch);
  if (auto* match = GamePlayState::Instance.get())
    match->Gameplay_OnEntered.Unsubscribe(this, &GameSounds::OnMenuOrMatch);
}

void GameSounds::OnMenuOrMatch() {
  musicWanted_ = true;
  UpdateMusic();
}

void GameSounds::UpdateMusic() {
  const bool on = musicWanted_ && !MusicMuted();
  if (on == musicPlaying_) return;
  SoundBrain* library = SoundBrain::Instance();
  // Leaves before musicPlaying_ changes, so a later call tries again once there is a library.
  if (!library) return;
  musicPlaying_ = on;
  if (on)
    library->PlaySound(KeyOf(GameSound::Music));
  else
    library->StopSound(KeyOf(GameSound::Music));
}
