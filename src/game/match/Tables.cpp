/*
 * Looks up prices and creatures in the tables MergeManager holds. The lookups share Entry, which
 * throws with the table's name when the table is unset or the index is outside it, so a caller
 * never goes on with a made-up price.
 */
#include "game/match/Tables.h"

#include <stdexcept>
#include <string>

#include "framework/core/Required.h"
#include "game/match/MergeManager.h"

namespace Tables {

namespace {
template <class Table>
const auto& Entry(const engine::Handle<Table>& table, std::int32_t index, const char* name) {
  const Table* t = table.Get();
  if (!t) throw std::runtime_error(std::string("[MergeManager] ") + name + " is not set");
  // A table of 5 entries takes 0 to 4; both -1 and 5 throw.
  if (index < 0 || static_cast<std::size_t>(index) >= t->datas.size())
    throw std::out_of_range(std::string("[MergeManager] ") + name + " has no entry " + std::to_string(index));
  return t->datas[static_cast<std::size_t>(index)];
}
MergeManager& Merge() {
  return Vandrel::Core::Required(MergeManager::Instance(), "MergeManager");
}
}  // namespace

std::int32_t EggPrice(std::int32_t createLevel) {
  return Entry(Merge().buyData, createLevel, "buyData").price;
}
std::int32_t UpgradePrice(std::int32_t index) {
  return Entry(Merge().upgradeData, index, "upgradeData").price;
}
std::int32_t AreaPrice(std::int32_t count) {
  return Entry(Merge().areaData, count, "areaData").price;
}
// Returns a reference into the table rather than a copy, so it must not be kept longer than the
// table.
const ZorbitDataObject& Creature(std::int32_t position) {
  return Entry(Merge().finalZorbitdata, position, "finalZorbitdata");
}

}  // namespace Tables
