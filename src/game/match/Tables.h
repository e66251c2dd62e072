#pragma once
// Lookups into the tables through the merge manager. The tables are authored content and a stored
// level is used as read, so an index outside a table is reported as an error naming the table
// instead of reading past its end.

#include <cstdint>

#include "game/records/EconomyData.h"
#include "game/records/ZorbitDataObject.h"

namespace Tables {
std::int32_t EggPrice(std::int32_t createLevel);
std::int32_t UpgradePrice(std::int32_t index);
std::int32_t AreaPrice(std::int32_t buyAreasCount);
const ZorbitDataObject& Creature(std::int32_t position);
}  // namespace Tables
