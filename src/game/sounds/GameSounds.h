#pragma once
// What the player hears: an effect for each thing that happens in play and a music loop, played
// through the sound library by their keys (the numbers the sound definitions are named after).
// Music and effects are muted apart, and the choice is stored. The music plays in the menu and in
// a match, and falls silent when a match ends, for the win or loss to be heard.

#include <cstdint>

#include "engine/scene/Fields.h"
#include "framework/base/Singleton.h"

enum class GameSound : std::int32_t {
  Merge = 0,
  Hatch = 1,
  Music = 2,
  Buy = 3,
  Strike = 4,
  Death = 5,
  Coin = 6,
  Win = 7,
  Lose = 8,
  Press = 9,
};

class GameSounds : public Vandrel::Core::Singleton<GameSounds> {
 public:
  // Stored settings: 1 mutes, 0 or none plays.
  static constexpr const char* KEY_MUSIC_MUTED = "musicMuted";
  static constexpr const char* KEY_EFFECTS_MUTED = "effectsMuted";

  // An effect, unless effects are muted; a scene without the sound library stays silent.
  static void Play(GameSound effect);
  // For content: the effect of that key (a button's press).
  void PlayEffect(std::int32_t key);
  // The win or the loss: the music stops until the next menu or match.
  static void MatchOver(bool won);

  static bool MusicMuted();
  static bool EffectsMuted();
  static void SetMusicMuted(bool muted);
  static void SetEffectsMuted(bool muted);

  void Awake() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor&) override {}

 private:
  // Starts the loop where it is wanted and not muted, stops it otherwise; a loop already going is
  // left alone, so that a pause and its resume don't restart it.
  void UpdateMusic();
  void OnMenuOrMatch();

  bool musicWanted_ = false;
  bool musicPlaying_ = false;
};
