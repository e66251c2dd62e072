#include "game/screen/SoundToggle.h"

#include "game/screen/GameSounds.h"

void SoundToggle::Toggle() {
  if (isMusic)
    GameSounds::SetMusicMuted(!GameSounds::MusicMuted());
  else
    GameSounds::SetEffectsMuted(!GameSounds::EffectsMuted());
  ShowState();
}

// Shown afresh each time the menu opens: the other switch of its kind may have changed it.
void SoundToggle::OnEnable() {
  ShowState();
}

void SoundToggle::ShowState() {
  engine::Text* text = label.Get();
  if (!text) return;
  const bool muted = isMusic ? GameSounds::MusicMuted() : GameSounds::EffectsMuted();
  text->text = std::string(isMusic ? "MUSIC " : "SOUND ") + (muted ? "OFF" : "ON");
}
