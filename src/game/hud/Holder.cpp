/*
 * Switches the level and money displays together, skipping one whose handle is empty, and gives a
 * visitor the holder's fields by name.
 */
#include "game/hud/Holder.h"

void Holder::setActiveCanvasFalse(bool isOkay) {
  if (auto* level = defaultLevel.Get()) level->SetActive(isOkay);
  if (auto* money = defaultMoney.Get()) money->SetActive(isOkay);
}

void Holder::Fields(engine::FieldVisitor& f) {
  f("moneyText", moneyText);
  f("defaultLevel", defaultLevel);
  f("defaultMoney", defaultMoney);
  f("tutorialFinger", tutorialFinger);
  f("roundMoney", roundMoney);
  f("roundMoneyLoseTxt", roundMoneyLoseTxt);
  f("tempMoney", tempMoney);
}
