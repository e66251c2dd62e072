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
  for (const ZorbitDataObject& row : datas) {
    engine::GameObject* piece = row.zorbitObject.Get();
    Zorbits* own = piece ? piece->GetComponent<Zorbits>() : nullptr;
    if (!own) continue;
    own->zorbitData.TakeNumbersFrom(row);
  }
}
