#pragma once
// The match manager: the money balance and its stored copy, the units on the roads of each side,
// the money pop-up template and whether the match is over. It is part of each level's world, so
// every match starts with a new one: not finished, no units, money read again.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/base/Singleton.h"
#include "framework/core/ui/MatchHooks.h"

class GameManager : public Vandrel::Core::Singleton<GameManager>, public Vandrel::Core::UI::IMoneyReceiver {
 public:
  static constexpr const char* KEY_MONEY = "money";

  std::int32_t startMoneey = 310;
  // The match prize is the level number times this; the level's own, as its world carries the match.
  std::int32_t prizePerNumber = 50;
  std::int32_t moneyValue = 0;
  std::vector<engine::Handle<engine::GameObject>> zorbitList;
  std::vector<engine::Handle<engine::GameObject>> enemyZorbitList;
  engine::Handle<engine::Text> moneyText;
  engine::Handle<engine::GameObject> moneyTemplate;
  bool isFinish = false;

  // Adds to the balance (stopping at the ends of the 32-bit range), stores it, shows it.
  void changeMoney(std::int32_t value) override;
  // The same, paid to whichever match is running (none: nothing is paid); a landing pop-up's pay.
  static void PayRunningMatch(std::int32_t value);
  void MoneyUpdate();
  // The share of road `road`'s length at which its nearest enemy on the march stands (1 when
  // none): worked out for every road once a frame, however many ask.
  float NearestEnemyRatio(std::int32_t road);

  void Awake() override;
  void Start() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  void ShowMoney();

  std::uint64_t nearestFrame_ = UINT64_MAX;
  std::vector<float> nearest_;  // per road
};
