/*
 * Stops the loading of a price table at its first row outside 0 to kMaxPrice; both ends are
 * allowed, and an empty table passes.
 */
#include "game/records/EconomyData.h"

#include <string>

#include "engine/core/ContentError.h"

void EconomyData::OnLoaded() {
  for (std::size_t i = 0; i < datas.size(); ++i)
    if (datas[i].price < 0 || datas[i].price > kMaxPrice)
      throw engine::ContentError(
          name + ".json", "/datas/" + std::to_string(i) + "/price",
          "a price is 0 to " + std::to_string(kMaxPrice) + ", not " + std::to_string(datas[i].price));
}
