#include "game/match/ZorbitData.h"

#include <string>

#include "engine/core/ContentError.h"
#include "game/match/Zorbits.h"
#include "game/records/EconomyData.h"

void ZorbitData::OnLoaded() {
  // A reward outside 0..kMaxPrice would overflow the money it is added to.
  for (std::size_t i = 0; i < datas.size(); ++i)
    if (datas[i].money < 0 || datas[i].money > kMaxPrice)
      throw engine::ContentError(
          name + ".json", "/datas/" + std::to_string(i) + "/money",
          "a reward is 0 to " + std::to_string(kMaxPrice) + ", not " + std::to_string(datas[i].money));
  // Every row is a creature: its piece's template, at the level of its position. An empty row
  // would load and then fail every merge into it, naming nothing.
  for (std::size_t i = 0; i < datas.size(); ++i) {
    const std::string row = "/datas/" + std::to_string(i);
    if (!datas[i].zorbitObject)
      throw engine::ContentError(name + ".json", row + "/zorbitObject",
                                 "the creature row names no piece template (an empty row?)");
    if (datas[i].level != static_cast<std::int32_t>(i) + 1)
      throw engine::ContentError(name + ".json", row + "/level",
                                 "the row at position " + std::to_string(i) + " is level " +
                                     std::to_string(i + 1) + ", not " + std::to_string(datas[i].level));
  }
  for (const ZorbitDataObject& row : datas) {
    engine::GameObject* piece = row.zorbitObject.Get();
    Zorbits* own = piece ? piece->GetComponent<Zorbits>() : nullptr;
    if (!own) continue;
    own->zorbitData.TakeNumbersFrom(row);
  }
}
