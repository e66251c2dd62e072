/*
 * Tracks the playing flag and play count itself, passing starts and stops on to an installed
 * player.
 */
#include "engine/scene/AudioSource.h"

namespace engine {

void AudioSource::Play() {
  if (clip.empty() || !isActiveAndEnabled()) return;
  state_.playing = true;
  ++state_.count;
  if (player_) player_->Play(*this);
}

void AudioSource::Stop() {
  if (!state_.playing) return;
  state_.playing = false;
  if (player_) player_->Stop(*this);
}

bool AudioSource::isPlaying() const {
  // Without a player no clip ends by itself; the flag holds until Stop.
  return state_.playing && (!player_ || player_->IsPlaying(*this));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
