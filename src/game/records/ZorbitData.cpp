/*
 * Hands each row's numbers to its piece's own record; where two rows share a piece, the later one
 * wins.
 */
#include "game/records/ZorbitData.h"

#include "game/records/Zorbits.h"

void ZorbitData::OnLoaded() {
  for (const ZorbitDataObject& row : datas) {
    engine::GameObject* piece = row.zorbitObject.Get();
    Zorbits* own = piece ? piece->GetComponent<Zorbits>() : nullptr;
    if (!own) continue;
    own->zorbitData.TakeNumbersFrom(row);
  }
}
