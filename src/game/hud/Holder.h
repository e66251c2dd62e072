#pragma once
// The HUD holder: the money label, the level and money displays, the prize labels and the match
// prize itself.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/base/Singleton.h"
#include "framework/core/ui/MatchHooks.h"

class Holder : public Vandrel::Core::Singleton<Holder>, public Vandrel::Core::UI::IMatchPrizeHolder {
 public:
  engine::Handle<engine::Text> moneyText;
  engine::Handle<engine::GameObject> defaultLevel;
  engine::Handle<engine::GameObject> defaultMoney;
  engine::Handle<engine::GameObject> tutorialFinger;
  engine::Handle<engine::Text> roundMoney;
  engine::Handle<engine::Text> roundMoneyLoseTxt;
  std::int32_t tempMoney = 0;

  // Shows (true) or hides (false) the level display, then the money display.
  void setActiveCanvasFalse(bool isOkay) override;
  std::int32_t matchPrize() const override { return tempMoney; }

  void Fields(engine::FieldVisitor& f) override;
};
