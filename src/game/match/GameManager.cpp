/*
 * Keeps the player's balance, its stored copy and the money label in step, and tells how close the
 * enemies on a road have come. Awake reads the balance before it shows it; changeMoney then adds,
 * stores and redraws in one call. Start works out the round's prize and leaves it in the Holder
 * beside the labels that show it.
 */
#include "game/match/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/Required.h"
#include "game/hud/Holder.h"
#include "game/match/PathFollower.h"
#include "game/match/Zorbits.h"
#include "game/records/SaturatingMath.h"

using Vandrel::Core::Required;

void GameManager::Fields(engine::FieldVisitor& f) {
  f("startMoneey", startMoneey);
  f("prizePerNumber", prizePerNumber);
  f("moneyTemplate", moneyTemplate);
}

void GameManager::Awake() {
  moneyText = Required(Holder::Instance(), "Holder").moneyText;
  engine::QualitySettings::SetVSyncCount(0);
  engine::Application::SetTargetFrameRate(60);
  engine::Input::SetMultiTouchEnabled(false);
  MoneyUpdate();
  ShowMoney();
}

void GameManager::Start() {
  Holder& holder = Required(Holder::Instance(), "Holder");
  const std::int32_t number = Required(Vandrel::Core::PrefsBrain::Instance(), "PrefsBrain").LevelNumber();
  holder.tempMoney = SaturatingMultiply(number, prizePerNumber);
  if (auto* label = holder.roundMoney.Get()) label->text = "+$" + std::to_string(holder.tempMoney);
  // Integer division drops the half: at 25 a level, level 3 shows 75 above and 37 here.
  if (auto* label = holder.roundMoneyLoseTxt.Get()) label->text = "+$" + std::to_string(holder.tempMoney / 2);
}

void GameManager::MoneyUpdate() {
  // A first run has no stored key and gets the starting sum, which is not written back until
  // changeMoney runs.
  moneyValue = engine::Prefs::HasKey(KEY_MONEY) ? engine::Prefs::GetInt(KEY_MONEY) : startMoneey;
}

void GameManager::PayRunningMatch(std::int32_t value) {
  if (GameManager* match = Instance()) match->changeMoney(value);
}

void GameManager::changeMoney(std::int32_t value) {
  moneyValue = SaturatingAdd(moneyValue, value);
  engine::Prefs::SetInt(KEY_MONEY, moneyValue);
  if (Holder* holder = Holder::Instance())
    if (auto* label = holder->moneyText.Get()) label->text = std::to_string(moneyValue);
}

void GameManager::ShowMoney() {
  if (auto* label = moneyText.Get()) label->text = std::to_string(moneyValue);
}

float GameManager::NearestEnemyRatio(std::int32_t road) {
  if (road < 0) return 1;
  // The first caller in a frame rebuilds the list for all roads; later callers in that frame read
  // the same numbers, even if enemies have moved since.
  if (const std::uint64_t frame = engine::Time::frameCount(); frame != nearestFrame_) {
    nearestFrame_ = frame;
    std::fill(nearest_.begin(), nearest_.end(), 1.0f);
    for (const auto& e : enemyZorbitList) {
      const engine::GameObject* enemy = e.Get();
      const auto* z = enemy ? enemy->GetComponent<Zorbits>() : nullptr;
      const auto* follower = enemy ? enemy->GetComponent<PathFollower>() : nullptr;
      // An enemy that has not yet moved can still have distance 0, which would count as standing
      // at the player's end.
      if (!z || !follower || !follower->moved() || z->zorbitData.roadIndex < 0) continue;
      const auto at = static_cast<std::size_t>(z->zorbitData.roadIndex);
      if (at >= nearest_.size()) nearest_.resize(at + 1, 1.0f);
      // Enemies walk from ratio 1 down towards 0, so the smallest is the nearest: 0.8 and 0.3 give
      // 0.3.
      nearest_[at] = std::min(nearest_[at], follower->DistanceTravelledRatio());
    }
  }
  const auto at = static_cast<std::size_t>(road);
  return at < nearest_.size() ? nearest_[at] : 1.0f;
}
