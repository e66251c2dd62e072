/*
 * Brings the roads to rest when a match is decided, through separate steps that PathFollower calls
 * in the order it needs. StopAll and StopLateUnit share the Stop template, which differs between
 * the two sides only in the sensor it switches off. Managers, flags and buttons that are absent
 * are passed over.
 */
#include "game/match/MatchEnd.h"

#include "engine/scene/Animator.h"
#include "engine/world/World.h"
#include "game/hud/HolderLevelButtons.h"
#include "game/hud/MoneyPopup.h"
#include "game/match/EnemySpawner.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"

namespace MatchEnd {

namespace {
template <class Sensor>
void Stop(engine::GameObject& unit) {
  auto* z = unit.GetComponent<Zorbits>();
  // The bar's parent is destroyed, and the bar goes with it; a bar without a parent is left alone.
  if (z)
    if (engine::Slider* bar = z->zorbitData.slider.Get())
      if (engine::Transform* holder = bar->transform().parent()) engine::Destroy(&holder->gameObject());
  // The sensor has to go off as well as the speed: its next Update on a clear road would set the
  // speed back to 1.5.
  if (auto* sensor = unit.GetComponent<Sensor>()) sensor->SetEnabled(false);
  if (auto* follower = unit.GetComponent<PathFollower>()) follower->speed = 0;
  if (z)
    if (engine::Animator* a = z->_animator.Get()) a->SetBool("move", false);
}
}  // namespace

void StopAll(GameManager& match, bool payWinners) {
  // Copies: a pop-up landing later must not meet a list changed under it.
  const auto enemies = match.enemyZorbitList;
  const auto units = match.zorbitList;
  for (const auto& e : enemies)
    if (auto* enemy = e.Get()) Stop<LineCastEnemy>(*enemy);
  for (const auto& u : units) {
    engine::GameObject* unit = u.Get();
    if (!unit) continue;
    Stop<LineCastTrack>(*unit);
    // Three surviving units start three pop-ups of 10, 30 in all. The pay goes through
    // PayRunningMatch, which looks the match up when it is called, so no pop-up holds on to this
    // one.
    if (payWinners)
      MoneyPopup::Fly(match.moneyTemplate.Get(), unit->transform.position(), 10, nullptr, /*rise=*/true,
                      &GameManager::PayRunningMatch);
  }
}

void StopLateUnit(engine::GameObject& unit) {
  Stop<LineCastTrack>(unit);
}

void StopSpawning(FightList& fights, EnemySpawner* spawner) {
  if (spawner) spawner->isGameOver = false;
  for (Roads& road : fights.roadsList) road.isSpawnCont = false;
}

void HideLevelButtons() {
  HolderLevelButtons* buttons = HolderLevelButtons::Instance();
  if (!buttons) return;
  if (auto* exit = buttons->exitButton.Get()) exit->SetActive(false);
  if (auto* upgrade = buttons->upgradeButton.Get()) upgrade->SetActive(false);
}

// The argument picks one side's flag on each road; a road without that flag, or whose flag has no
// Animator, is skipped.
void RaiseFlags(bool enemyFlags) {
  FightList* fights = FightList::Instance();
  if (!fights) return;
  for (const Roads& road : fights->roadsList) {
    engine::GameObject* flag = (enemyFlags ? road.enemyFlag : road.ourFlag).Get();
    if (auto* a = flag ? flag->GetComponent<engine::Animator>() : nullptr) a->SetBool("gameOver", true);
  }
}

}  // namespace MatchEnd
