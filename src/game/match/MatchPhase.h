#pragma once
// Where the game is around the match: whether its level has been started, and whether the game
// is paused. Nothing of a match happens before its level starts, and the board rests while the
// game is paused.

namespace MatchPhase {

// True once the current level has been started; true as well where no level manager runs the game
// (a bare scene), so that such a scene plays as soon as it is loaded.
bool LevelStarted();
// True while the pause state is the current game state.
bool Paused();
// True while the gameplay state is the current game state: a level is being played.
bool Playing();

}  // namespace MatchPhase
