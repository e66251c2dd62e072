#include "game/sounds/SoundToggle.h"

#include "game/sounds/GameSounds.h"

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
  const bool muted = isMusic ? GameSounds::MusicMuted() : GameSounds::EffectsMuted();
  if (engine::Text* text = label.Get())
    text->text = std::string(isMusic ? "MUSIC " : "SOUND ") + (muted ? "OFF" : "ON");
  if (engine::Image* image = icon.Get(); image && !iconSprite.empty())
    image->sprite = muted ? iconSprite + "-off" : iconSprite;
}
