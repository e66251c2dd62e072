/*
 * Keeps one area's level in the preferences and works out everything else from it. Load reads the
 * level and SaveLevel raises and stores it; both hand over to Derive, though Load stops short of
 * it for an area not yet owned.
 */
#include "game/board/SetLevelMoney.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "framework/core/StoredInt.h"
#include "game/match/MergeState.h"
#include "game/match/Tables.h"

std::string SetLevelMoney::Key() const {
  return "state_" + std::to_string(indexOfRank);
}

void SetLevelMoney::Fields(engine::FieldVisitor& f) {
  f("indexOfRank", indexOfRank);
  f("level", level);
  f("upgradeLevel", upgradeLevel);
  f("createLevel", createLevel);
  f("upgradeMoney", upgradeMoney);
  f("buyMoney", buyMoney);
  f("mergeState", mergeState);
  f("textOfLevel", textOfLevel);
  f("textOfUpgrade", textOfUpgrade);
  f("isChangeName", isChangeName);
}

void SetLevelMoney::Start() {
  Load();
}

void SetLevelMoney::Load() {
  // An area's level is 1 to 9 and the board owns 2 to 8 areas .
  level = Vandrel::Core::StoredInt(Key(), 1, 1, 9);
  // Areas are owned in index order: with 3 active, indexes 0 to 2 go on and index 3 gets its level
  // but no prices or labels.
  if (indexOfRank >= Vandrel::Core::StoredInt("activeAreas", 2, 2, 8)) return;
  Derive();
}

void SetLevelMoney::SaveLevel() {
  level += 1;
  engine::Prefs::SetInt(Key(), level);
  upgradeLevel = level + 1;
  createLevel = level - 1;
  engine::Debug::Log(std::to_string(upgradeLevel));
  Derive();
}

// Positions, prices, the slot and both labels, all from `level`.
void SetLevelMoney::Derive() {
  upgradeLevel = level + 1;
  createLevel = level - 1;
  buyMoney = Tables::EggPrice(createLevel);
  if (auto* area = mergeState.Get())
    if (auto* slot = area->GetComponent<MergeState>()) slot->createLevel = createLevel;
  if (auto* label = textOfLevel.Get())
    label->text = "LEVEL " + std::to_string(level) + " $" + std::to_string(buyMoney);
  if (level < 9) {
    // At level 3 upgradeLevel is 4, so the price comes from index 2, the same index as the egg's.
    // At level 9 upgradeMoney is left as it was.
    upgradeMoney = Tables::UpgradePrice(upgradeLevel - 2);
    if (auto* label = textOfUpgrade.Get())
      label->text = "UPGRADE LEVEL " + std::to_string(upgradeLevel) + " $" + std::to_string(upgradeMoney);
  } else if (auto* label = textOfUpgrade.Get()) {
    label->text = "MAX UPGRADE";
  }
}
