/*
 * Sends enemies down the roads in timed waves and hatches each from an egg. A loop per road waits,
 * then calls enemySpawn, which picks a creature by the road's weights, dresses it as an enemy,
 * enters it in the match's list and leaves the hatching to makeBroke. The loops' bookkeeping lives
 * in loops_, which decides when a wave is spent, how strong the next enemy is and whether
 * ResumeWaves must start a loop again. StartWave sets the size and clears the count but starts no
 * loop itself.
 */
#include "game/match/EnemySpawner.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/time/Tweens.h"
#include "engine/world/GameRandom.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/LineCastEnemy.h"
#include "game/match/LineCastTrack.h"
#include "game/match/PathFollower.h"
#include "game/match/RoadPiece.h"
#include "game/match/RoadSensor.h"
#include "game/match/Tables.h"
#include "game/match/Zorbits.h"
#include "game/screen/PieceShake.h"

engine::Routine EnemySpawner::makeEnemys(std::int32_t index, std::int32_t min, std::int32_t max) {
  engine::Handle<EnemySpawner> self = this;
  while (true) {
    FightList* fights = FightList::Instance();
    Roads* road = fights ? fights->Road(index) : nullptr;
    if (!road) co_return;
    // This reference is used only up to the wait: another road's Loop call may grow loops_
    // meanwhile and move its entries, so the code after the wait looks the entry up again.
    WaveLoop& loop = Loop(index);
    if (!road->isSpawnCont) {
      loop.running = false;
      co_return;
    }
    loop.min = min;
    loop.max = max;
    loop.running = loop.started = true;
    // The road's index is added to the delay: with randomSpawn at 3, road 0 waits 3 s and road 2
    // waits 5 s. As randomSpawn is shared, the value used here may have been drawn by another
    // road's loop.
    co_await engine::Wait{static_cast<double>(randomSpawn + index)};
    if (!self) co_return;
    randomSpawn = engine::GameRandom::Range(min, max);
    enemySpawn(index);
    // Checked straight after the spawn, so a spent road ends without sitting through one more
    // wait.
    if (WaveSpent(index)) {
      Loop(index).running = false;
      co_return;
    }
  }
}

void EnemySpawner::StartWave(std::int32_t index, std::int32_t size) {
  if (index < 0) return;
  WaveLoop& loop = Loop(index);
  // A negative size becomes 0, which WaveSpent reads as a wave without end.
  loop.wave = std::max(size, 0);
  loop.spawned = 0;
}

bool EnemySpawner::WaveSpent(std::int32_t index) const {
  const auto at = static_cast<std::size_t>(index);
  // Only looks and never grows loops_, so a road without an entry counts as not spent.
  return index >= 0 && at < loops_.size() && loops_[at].wave > 0 && loops_[at].spawned >= loops_[at].wave;
}

EnemySpawner::WaveLoop& EnemySpawner::Loop(std::int32_t index) {
  const auto at = static_cast<std::size_t>(index);
  // Growing may move the entries, so references from earlier calls must not be used after this. A
  // negative index would turn into a huge size; callers rule it out first.
  if (at >= loops_.size()) loops_.resize(at + 1);
  return loops_[at];
}

namespace {
// What holds the waves back: a unit of the player's past 75 % of its road, or an enemy past 89 %
// of its way, as the march's end-of-match checks say.
bool PushUnderway(const GameManager& match) {
  // Only units that have moved count, so one still standing at its start holds nothing back.
  for (const auto& u : match.zorbitList)
    if (engine::GameObject* unit = u.Get())
      if (auto* f = unit->GetComponent<PathFollower>();
          f && f->moved() && f->DistanceTravelledRatio() >= 0.75f)
        return true;
  // Enemies walk the path backwards, their ratio falling from 1 towards 0, so 0.11 or less means
  // 89 % of the way is done. isReverse is set on hatching, which leaves eggs out.
  for (const auto& e : match.enemyZorbitList)
    if (engine::GameObject* enemy = e.Get())
      if (auto* f = enemy->GetComponent<PathFollower>();
          f && f->isReverse && f->moved() && f->DistanceTravelledRatio() <= 0.11f)
        return true;
  return false;
}
}  // namespace

void EnemySpawner::ResumeWaves() {
  GameManager* match = GameManager::Instance();
  FightList* fights = FightList::Instance();
  if (!match || !fights || match->isFinish || PushUnderway(*match)) return;
  bool resumed = false;
  for (std::size_t i = 0; i < fights->roadsList.size(); ++i) {
    Roads& road = fights->roadsList[i];
    // A road that was never stopped is passed over, so its loop is not started a second time.
    if (road.isSpawnCont) continue;
    road.isSpawnCont = true;
    resumed = true;
    // A loop still in its wait goes on by itself; one that has ended starts again, unless its road
    // has sent its whole wave.
    if (i < loops_.size() && loops_[i].started && !loops_[i].running &&
        !WaveSpent(static_cast<std::int32_t>(i)))
      StartRoutine(makeEnemys(static_cast<std::int32_t>(i), loops_[i].min, loops_[i].max));
  }
  if (!resumed) return;
  // Despite its name, true lets enemies spawn: enemySpawn returns at once while it is false.
  isGameOver = true;
  engine::Debug::Log("Waves resume");
}

std::int32_t EnemySpawner::PickEntry(std::int32_t index, std::int32_t draw, std::int32_t rise) const {
  if (index < 0 || static_cast<std::size_t>(index) >= enemysRoad.size()) return 0;
  const auto& weights = enemysRoad[static_cast<std::size_t>(index)].zorbitSpawnRate;
  // Without a rise, the entry is the first whose running total reaches the draw. Weights 50, 30,
  // 20: a draw of 50 gives entry 0, 51 gives entry 1 and 81 gives entry 2.
  if (rise <= 0) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      total += weights[i];
      if (total >= draw) return static_cast<std::int32_t>(i);
    }
    return 0;
  }
  // A rise heaps the shares on the strongest level the road sends rather than going past it: the
  // mix names every creature the road meets. In thousandths, so that a part of a level is exact
  // and every build draws the same enemy.
  std::int64_t top = -1, all = 0;
  // top ends as the last entry with a positive weight, and all as the sum of the positive weights.
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) {
      top = static_cast<std::int64_t>(i);
      all += weights[i];
    }
  const std::int64_t whole = rise / 1000, part = rise % 1000;
  const auto weight = [&](std::int64_t i) -> std::int64_t {
    return i >= 0 && weights[static_cast<std::size_t>(i)] > 0 ? weights[static_cast<std::size_t>(i)] : 0;
  };
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < top; ++i) {
    // Entry i takes its share from the weights `whole` and `whole` + 1 places below it. Weights
    // 50, 30, 20 with a rise of 500: entry 0 keeps 25000 and entry 1 adds 15000 + 25000, making
    // 65000. Draws up to 25 give entry 0, 26 to 65 entry 1, and higher ones fall through to the
    // top.
    total += (1000 - part) * weight(i - whole) + part * weight(i - whole - 1);
    if (total >= std::int64_t{draw} * 1000) return static_cast<std::int32_t>(i);
  }
  // The top entry takes whatever the loop left over, so weight pushed past it is not lost. A draw
  // above the sum of the weights gives entry 0, as it does without a rise.
  return top >= 0 && all * 1000 >= std::int64_t{draw} * 1000 ? static_cast<std::int32_t>(top) : 0;
}

std::int32_t EnemySpawner::RiseAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= enemysRoad.size()) return 0;
  const auto at = static_cast<std::size_t>(index);
  // A wave of one has no line to climb and would divide by zero below; an endless wave has no last
  // enemy to climb towards.
  if (at >= loops_.size() || loops_[at].wave < 2) return 0;
  const float rise = enemysRoad[at].waveRise;
  if (!(rise > 0)) return 0;  // none, or not a number
  const std::int64_t milli = std::lround(std::min(rise, kMaxWaveRise) * 1000);
  // The place stops at the last enemy, so the rise never passes waveRise. For a waveRise of 2 and
  // a wave of 5, the places 0 to 4 give 0, 500, 1000, 1500 and 2000.
  const std::int64_t place = std::min(loops_[at].spawned, loops_[at].wave - 1);
  return static_cast<std::int32_t>(milli * place / (loops_[at].wave - 1));
}

void EnemySpawner::CheckContent() const {
  for (std::size_t i = 0; i < enemysRoad.size(); ++i) {
    const float rise = enemysRoad[i].waveRise;
    // Written as what is allowed, so that a value that is not a number fails both comparisons and
    // is reported too.
    if (rise >= 0 && rise <= kMaxWaveRise) continue;
    std::ostringstream why;
    why << "a wave's rise is 0 to " << kMaxWaveRise << " creature levels, not " << rise;
    throw engine::ContentError("", "/enemysRoad/" + std::to_string(i) + "/waveRise", why.str());
  }
}

bool EnemySpawner::EnemyOn(std::int32_t index) const {
  GameManager* match = GameManager::Instance();
  if (!match) return false;
  for (const auto& e : match->enemyZorbitList)
    if (engine::GameObject* enemy = e.Get())
      if (auto* unit = enemy->GetComponent<Zorbits>(); unit && unit->zorbitData.roadIndex == index)
        return true;
  return false;
}

namespace {
// A waiting enemy's sensor rests too, so that it stands rather than walking on the spot.
void Hold(engine::GameObject& enemy, bool wait) {
  auto* follower = enemy.GetComponent<PathFollower>();
  if (follower) follower->Hold(wait);
  if (auto* sensor = enemy.GetComponent<LineCastEnemy>()) sensor->SetEnabled(!wait);
  // Releasing an enemy ends here: only a wait touches the walking animation.
  if (!wait) return;
  auto* unit = enemy.GetComponent<Zorbits>();
  RoadSensor::Walk(follower, unit ? unit->_animator.Get() : nullptr, false);
}
}  // namespace

void EnemySpawner::SetEnemiesWait(bool wait) {
  // Acts on a change only; enemies placed during a wait are held by enemySpawn.
  if (wait == enemiesWait_) return;
  enemiesWait_ = wait;
  if (GameManager* match = GameManager::Instance())
    for (const auto& e : match->enemyZorbitList)
      if (engine::GameObject* enemy = e.Get()) Hold(*enemy, wait);
}

void EnemySpawner::enemySpawn(std::int32_t index) {
  if (!isGameOver) return;
  // One enemy a road shows the player what is coming; a queue would fall on them all at once.
  if (enemiesWait_ && EnemyOn(index)) return;
  if (index < 0 || static_cast<std::size_t>(index) >= enemysRoad.size()) return;
  const enemysOntheRoad& road = enemysRoad[static_cast<std::size_t>(index)];
  engine::GameObject* spawnPoint = road.enemySpawnAreas.Get();
  if (!spawnPoint) return;
  // RiseAt reads the count before this enemy is added to it, so the first of a wave draws at place
  // 0.
  const std::int32_t entry = PickEntry(index, engine::GameRandom::Range(0, 100), RiseAt(index));
  engine::GameObject* templ = Tables::Creature(entry).zorbitObject.Get();
  if (!templ) throw std::runtime_error("[MergeManager] no creature template at " + std::to_string(entry));

  engine::GameObject* g = engine::Instantiate(
      *templ, spawnPoint->transform.position() + engine::Vec3{0, startHeight, 0}, engine::Quat::Identity());
  // The egg, shell and body are copied out before the RoadPiece that names them is destroyed.
  engine::Handle<engine::GameObject> selfEgg, brokenEgg, selfMonster;
  if (auto* drag = g->GetComponent<RoadPiece>()) {
    selfEgg = drag->selfEgg;
    brokenEgg = drag->brokenEgg;
    selfMonster = drag->selfMonster;
    engine::DestroyImmediate(drag);
  }
  g->transform.localRotation = engine::Quat::Euler(90, -90, 0);
  g->transform.SetParent(&spawnPoint->transform, true);
  auto* sensor = g->AddComponent<LineCastEnemy>();
  sensor->layerTrack = engine::Layers::GetMask({"Enemy", "Player"});
  engine::GameObject* body = nullptr;
  if (engine::GameObject* bodyTemplate = selfMonster.Get()) {
    // The body is made now but kept hidden, so the unit has its animator from the start; makeBroke
    // places and shows it.
    body = engine::Instantiate(*bodyTemplate);
    body->SetActive(false);
  }
  auto* unit = g->GetComponent<Zorbits>();
  if (unit) unit->_animator = body ? body->GetComponent<engine::Animator>() : nullptr;
  StartRoutine(makeBroke(g, index, selfEgg, brokenEgg, body));
  // The player's sensor goes; LineCastEnemy, added above, is the one an enemy uses and the fight
  // switches.
  if (auto* track = g->GetComponent<LineCastTrack>()) engine::DestroyImmediate(track);
  g->tag = "Enemy";
  g->layer = engine::Layers::Enemy;
  g->transform.SetParent(&transform(), true);
  if (unit) unit->zorbitData.roadIndex = index;
  // From here on EnemyOn, SetEnemiesWait and PushUnderway can find the enemy, by this list and its
  // road index.
  if (GameManager* match = GameManager::Instance()) match->enemyZorbitList.emplace_back(g);
  if (unit) unit->isReady = true;
  if (enemiesWait_) Hold(*g, true);
  // Counted only once the enemy stands: a call that returned early above uses up no place in the
  // wave.
  Loop(index).spawned += 1;
}

engine::Routine EnemySpawner::makeBroke(engine::Handle<engine::GameObject> g, std::int32_t index,
                                        engine::Handle<engine::GameObject> selfEgg,
                                        engine::Handle<engine::GameObject> brokenEgg,
                                        engine::Handle<engine::GameObject> body) {
  engine::Handle<EnemySpawner> self = this;
  if (engine::GameObject* enemy = g.Get()) {
    ShakePiece(enemy->transform);
    enemy->transform.localRotation = engine::Quat::Euler(90, 180, 0);
  }
  co_await engine::Wait{0.75};
  // Both may have gone during the wait, so the enemy is fetched again through its handle and the
  // spawner checked before its roads are read.
  engine::GameObject* enemy = g.Get();
  if (!enemy || !self) co_return;  // defeated before it hatched

  if (engine::GameObject* egg = selfEgg.Get()) egg->SetActive(false);
  if (engine::GameObject* b = body.Get()) {
    b->SetActive(true);
    b->transform.SetPosition(enemy->transform.position());
    b->transform.SetParent(&enemy->transform, true);
    b->transform.localRotation = engine::Quat::Identity();
    if (auto* outline = b->GetComponent<engine::Outline>()) {
      outline->OutlineColor = {1, 0, 0, 1};
      outline->Refresh();
    }
  }
  if (engine::GameObject* shellTemplate = brokenEgg.Get()) {
    engine::GameObject* shell =
        engine::Instantiate(*shellTemplate, enemy->transform.position(), engine::Quat::Identity());
    for (engine::Transform* piece : shell->transform.children())
      if (auto* renderer = piece->gameObject().GetComponent<engine::MeshRenderer>()) {
        engine::TweenId fade = engine::Tweens::FadeMaterial(*renderer, 0, 0, 1.5f, engine::Ease::InCubic);
        engine::Tweens::SetDelay(fade, 0.75f);
      }
    engine::Destroy(shell, 1.5);
  }
  auto* follower = enemy->GetComponent<PathFollower>();
  if (follower) follower->isReverse = true;
  if (engine::GameObject* b = body.Get()) b->SetActive(false);
  // Only the upper bound is checked, since enemySpawn has already turned negative indexes away.
  if (follower && static_cast<std::size_t>(index) < enemysRoad.size())
    follower->path = enemysRoad[static_cast<std::size_t>(index)].path;
  if (auto* unit = enemy->GetComponent<Zorbits>()) {
    if (engine::Slider* bar = unit->zorbitData.slider.Get()) {
      // The bar is switched on but its fill and image stay fully transparent; FightWin raises
      // their alpha when a fight starts.
      if (engine::Transform* holder = bar->transform().parent()) holder->gameObject().SetActive(true);
      if (engine::Image* fill = bar->fillImage.Get()) fill->color = {1, 0, 0, 0};
    }
    if (engine::Image* image = unit->zorbitData.image.Get()) image->color = {1, 1, 1, 0};
  }
  co_await engine::Wait{0.02};
  // Needs only the body's own handle, so neither the spawner nor the enemy is checked after this
  // last wait.
  if (engine::GameObject* b = body.Get()) b->SetActive(true);
}
