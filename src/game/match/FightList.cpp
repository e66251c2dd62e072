/*
 * Runs a road's fight from first blow to clearing up. FightWin takes the road's first two
 * fighters, trades blows once a second until one is dead or gone, then fades the bars, pays for a
 * beaten enemy, and after a pause destroys the dead and frees the road. It lives across several
 * waits, so it holds the fighters by handle and the road by index, and checks that the manager
 * still exists after each wait. Its last act is to let the spawner resume the waves.
 */
#include "game/match/FightList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/time/Tweens.h"
#include "engine/world/World.h"
#include "game/hud/MoneyPopup.h"
#include "game/match/EnemySpawner.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/Zorbits.h"
#include "game/records/SaturatingMath.h"
#include "game/sounds/GameSounds.h"

namespace {

// A fighter as the fight holds it: by handle, since the match end or a level change may take any
// part of it away while the fight waits.
struct Fighter {
  engine::Handle<engine::GameObject> object;
  engine::Handle<Zorbits> unit;

  // A unit that has vanished counts as dead, so the fight ends when either side is taken away.
  bool dead() const { return !unit || unit->zorbitData.health < 1; }
  engine::Image* fill() const {
    engine::Slider* bar = unit ? unit->zorbitData.slider.Get() : nullptr;
    return bar ? bar->fillImage.Get() : nullptr;
  }
  engine::Image* image() const { return unit ? unit->zorbitData.image.Get() : nullptr; }
  // The sensor's type is the caller's choice, as the two sides carry different ones; a fighter
  // without it is left as it is.
  template <class Sensor>
  void SetSensor(bool on) const {
    if (engine::GameObject* o = object.Get())
      if (auto* s = o->GetComponent<Sensor>()) s->SetEnabled(on);
  }
  void HitBar(std::int32_t damage) const {
    if (engine::Slider* bar = unit ? unit->zorbitData.slider.Get() : nullptr)
      bar->SetValue(bar->value() - static_cast<float>(damage));
  }
  void DestroyWithBar() const {
    // The bar is reached through the unit, so its holder is looked up before the object is
    // destroyed.
    if (engine::Slider* bar = unit ? unit->zorbitData.slider.Get() : nullptr)
      if (engine::Transform* holder = bar->transform().parent()) engine::Destroy(&holder->gameObject());
    engine::Destroy(object.Get());
  }
};

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

void Trigger(const engine::Handle<engine::Animator>& animator, const char* name) {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}

void Remove(std::vector<engine::Handle<engine::GameObject>>& list,
            const engine::Handle<engine::GameObject>& o) {
  // An object that is no longer listed leaves the list unchanged.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.SameTarget(o); });
  if (it != list.end()) list.erase(it);
}

}  // namespace

engine::Routine FightList::FightWin(std::int32_t index) {
  engine::Handle<FightList> self = this;
  const auto at = static_cast<std::size_t>(index);
  // Fewer than two fighters means no fight, and the road's state is left untouched.
  if (index < 0 || at >= roadsList.size() || roadsList[at].fightersAll.size() < 2) co_return;
  Fighter E{roadsList[at].fightersAll[0], nullptr};
  Fighter P{roadsList[at].fightersAll[1], nullptr};
  if (engine::GameObject* e = E.object.Get()) E.unit = e->GetComponent<Zorbits>();
  if (engine::GameObject* p = P.object.Get()) P.unit = p->GetComponent<Zorbits>();

  for (const Fighter* f : {&E, &P}) {
    SetAlpha(f->fill(), 1);
    SetAlpha(f->image(), 1);
  }
  engine::Handle<engine::Animator> first, second;
  do {
    // Both strike at the same moment.
    const std::int32_t enemyDamage = E.unit ? E.unit->zorbitData.damage : 0;
    // Both damages are read before either health drops, and death is tested only after the wait,
    // so both can fall together. With healths of 30 and 25 and a damage of 10 each, the third
    // round leaves 0 and -5 and both die.
    const std::int32_t playerDamage = P.unit ? P.unit->zorbitData.damage : 0;
    if (E.unit) E.unit->zorbitData.health -= playerDamage;
    if (self) self->roadsList[at].isFightCont = true;
    if (P.unit) P.unit->zorbitData.health -= enemyDamage;
    first = E.unit ? E.unit->_animator : engine::Handle<engine::Animator>();
    second = P.unit ? P.unit->_animator : engine::Handle<engine::Animator>();
    E.SetSensor<LineCastEnemy>(false);
    P.SetSensor<LineCastTrack>(false);
    E.HitBar(playerDamage);
    P.HitBar(enemyDamage);
    Trigger(first, "attack");
    Trigger(second, "attack");
    GameSounds::Play(GameSound::Strike);
    engine::Debug::Log("Hasar verildi");
    co_await engine::Wait{1.0};
    // Only the manager needs this check, as roadsList is reached through it; the fighters' handles
    // are tested at each use.
    if (!self) co_return;
  } while (!E.dead() && !P.dead());

  engine::Debug::Log("Fight Over");
  E.SetSensor<LineCastEnemy>(false);
  P.SetSensor<LineCastTrack>(false);
  for (engine::Image* image : {E.fill(), P.fill(), E.image(), P.image()})
    if (image) engine::Tweens::FadeImage(*image, 0, 1.0f);
  // Settled once, so the animations, the pay-out and the destruction after the pause agree on who
  // died.
  const bool enemyDead = E.dead(), playerDead = P.dead();
  if (enemyDead || playerDead) GameSounds::Play(GameSound::Death);
  GameManager* match = GameManager::Instance();
  if (enemyDead) {
    Trigger(first, "die");
    if (match) {
      // Taken off the match's list now, though the object stays 1.5 s longer for its death
      // animation, so that a dead enemy no longer counts as alive on its road.
      Remove(match->enemyZorbitList, E.object);
      // The unit component may be gone while its object lives on: no record, no pay-out.
      if (engine::GameObject* e = E.object.Get(); e && E.unit) {
        const ZorbitDataObject& record = E.unit->zorbitData;
        // The amount is the record's money less 10: a record of 50 sends 40.
        MoneyPopup::Fly(match->moneyTemplate.Get(), e->transform.position(), SaturatingAdd(record.money, -10),
                        &record.col, /*rise=*/false, &GameManager::PayRunningMatch);
      }
    }
  }
  if (playerDead) {
    Trigger(second, "die");
    if (match) Remove(match->zorbitList, P.object);
  }
  co_await engine::Wait{1.5};
  if (!self) co_return;

  // Once the match is over every unit stays where the end stopped it, the survivor of a late fight
  // too.
  GameManager* now = GameManager::Instance();
  if (!now || !now->isFinish) {
    // This also switches on the sensor of a dead fighter, which is destroyed just below.
    E.SetSensor<LineCastEnemy>(true);
    P.SetSensor<LineCastTrack>(true);
  }
  if (enemyDead) E.DestroyWithBar();
  if (playerDead) P.DestroyWithBar();
  self->roadsList[at].fightersAll.clear();
  self->roadsList[at].isFightCont = false;
  // Comes last: the dead are off the match's lists by now, so ResumeWaves does not take them for a
  // push still under way, and the road is already free for its next fight.
  if (EnemySpawner* spawner = EnemySpawner::Instance()) spawner->ResumeWaves();
}
