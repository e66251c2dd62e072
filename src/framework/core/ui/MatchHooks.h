#pragma once
// What the level-end buttons need of the game's money and HUD. The framework sits below the game,
// so it names only these two small interfaces; the game's money manager and HUD holder implement
// them and are found in the scene like any manager.

#include <cstdint>

namespace Vandrel::Core::UI {

// Receives money: the match prize paid when leaving a level.
class IMoneyReceiver {
 public:
  virtual ~IMoneyReceiver() = default;
  virtual void changeMoney(std::int32_t value) = 0;
};

// Holds the match prize and the HUD's level and money displays.
class IMatchPrizeHolder {
 public:
  virtual ~IMatchPrizeHolder() = default;
  virtual std::int32_t matchPrize() const = 0;
  virtual void setActiveCanvasFalse(bool isOkay) = 0;
};

}  // namespace Vandrel::Core::UI
