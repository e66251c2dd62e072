#pragma once
// The level record of one buy area: its stored level, the egg it sells and at what price, what the
// next upgrade costs, and the two labels that say so.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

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
  // What the start does: the stored level read and, for an owned area, everything derived. The
  // board calls it early for an area it puts a stored piece on, since that hides this label and a
  // hidden label starts only once it shows again.
  void Load();
  void Fields(engine::FieldVisitor& f) override;

 private:
  std::string Key() const;
  void Derive();
};
