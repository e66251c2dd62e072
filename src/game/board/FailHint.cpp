/*
 * Tracks the highest piece level seen on each side during a match and turns the two into a hint
 * when the level-failed event fires. Update gathers the peaks frame by frame, Choose weighs them
 * against the money, and OnLevelFailed writes the text or hides the label.
 */
#include "game/board/FailHint.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "framework/core/states/LevelFailedState.h"
#include "game/board/BuyState.h"
#include "game/match/Zorbits.h"

namespace {
// Choose returns a reference, so the empty answer has to be an object that outlives the call.
const std::string kNone;

std::int32_t Strongest(const std::vector<engine::Handle<engine::GameObject>>& units) {
  std::int32_t top = 0;
  for (const auto& unit : units)
    if (const engine::GameObject* u = unit.Get())
      if (const auto* piece = u->GetComponent<Zorbits>()) top = std::max(top, piece->zorbitData.level);
  return top;
}
}  // namespace

const std::string& FailHint::Choose(std::int64_t money, std::int64_t cheapestUpgrade,
                                    std::int32_t strongestSent, std::int32_t strongestEnemy) const {
  const bool affordable = cheapestUpgrade >= 0 && money >= cheapestUpgrade;
  // With a factor of 2 and an upgrade at 60, 120 is spare. 100 is not: sent 2 against enemy 3 then
  // gives the merge hint, and 3 against 3 the upgrade hint.
  if (affordable && static_cast<double>(money) >= spareFactor * static_cast<double>(cheapestUpgrade))
    return upgradeHint;
  if (strongestSent > 0 && strongestSent < strongestEnemy) return mergeHint;
  return affordable ? upgradeHint : kNone;
}

void FailHint::Start() {
  if (auto* failed = Vandrel::Core::States::LevelFailedState::Instance.get())
    failed->LevelFailed_OnEntered.Subscribe(this, &FailHint::OnLevelFailed);
}

void FailHint::OnDestroy() {
  if (auto* failed = Vandrel::Core::States::LevelFailedState::Instance.get())
    failed->LevelFailed_OnEntered.Unsubscribe(this, &FailHint::OnLevelFailed);
}

// The units on the roads leave their lists when they fall, so the strongest of each side is kept
// as the match goes.
void FailHint::Update() {
  GameManager* match = GameManager::Instance();
  // Another match starts again from zero, so the peaks of the last one cannot shape its hint.
  if (match != match_.Get()) {
    match_ = match;
    sent_ = enemy_ = 0;
  }
  if (!match || match->isFinish) return;
  sent_ = std::max(sent_, Strongest(match->zorbitList));
  enemy_ = std::max(enemy_, Strongest(match->enemyZorbitList));
}

void FailHint::OnLevelFailed() {
  engine::Text* label = hint.Get();
  if (!label) return;
  const GameManager* match = GameManager::Instance();
  const BuyState* board = BuyState::Instance();
  std::int32_t area = -1;
  // Without a board the price is -1, which leaves the merge hint as the only one possible.
  const std::int64_t price = board ? board->CheapestUpgrade(area) : -1;
  const std::string& text = Choose(match ? match->moneyValue : 0, price, sent_, enemy_);
  if (!text.empty()) label->text = text;
  label->gameObject().SetActive(!text.empty());
}
