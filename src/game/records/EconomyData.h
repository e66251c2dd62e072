#pragma once
// A price table: egg prices, area-upgrade prices or area prices.

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/scene/Fields.h"

struct EconomyDataObject {
  std::int32_t price = 0;
  void Fields(engine::FieldVisitor& f) { f("price", price); }
};

class EconomyData : public engine::Asset {
 public:
  std::vector<EconomyDataObject> datas;
  void Fields(engine::FieldVisitor& f) override { f("datas", datas); }
  // A price outside 0..kMaxPrice is a content error naming the file and the row: the board pays
  // by subtracting prices and must neither overflow nor pay the player.
  void OnLoaded() override;
};

inline constexpr std::int32_t kMaxPrice = 1'000'000'000;
