#pragma once
// The level record of one buy area: its stored level, the egg it sells and at what price, what the
// next upgrade costs, and the two labels that say so.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/ui/Text.h"

class SetLevelMoney : public engine::Component {
 public:
  std::int32_t indexOfRank = 0;
  std::int32_t level = 1;
  std::int32_t upgradeLevel = 0;
  std::int32_t createLevel = 0;
  std::int32_t upgradeMoney = 0;
  std::int32_t buyMoney = 0;
  engine::Handle<engine::GameObject> mergeState;
  engine::Handle<engine::Text> textOfLevel;
  engine::Handle<engine::Text> textOfUpgrade;
  bool isChangeName = false;

  // Raises the area by one level and shows it; the caller has paid and checked.
  void SaveLevel();

  void Start() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  std::string Key() const;
  void Derive();
};
