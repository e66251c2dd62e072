#pragma once
// What the end of a match does to everything on the roads, won or lost: every unit stops where it
// is, its bar goes, and at a win each surviving unit of the player's pays 10 through a pop-up.

namespace engine {
class GameObject;
}
class EnemySpawner;
class FightList;
class GameManager;

namespace MatchEnd {

void StopAll(GameManager& match, bool payWinners);
// A unit of the player's that hatches after the end stops as the end stopped the others: it was not
// on the road then, so it pays nothing.
void StopLateUnit(engine::GameObject& unit);
// No enemy is placed from now on, and every road's spawn loop ends at its next check.
void StopSpawning(FightList& fights, EnemySpawner* spawner);
// Hides the HUD's exit button, then its upgrade button.
void HideLevelButtons();
// "gameOver" on every road's enemy flag (a win) or the player's own flag (a loss).
void RaiseFlags(bool enemyFlags);

}  // namespace MatchEnd
