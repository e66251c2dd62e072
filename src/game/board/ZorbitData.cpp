/*
 * Once loaded, copies each row's numbers onto its piece template, skipping rows without a usable
 * piece.
 */
#include "game/board/ZorbitData.h"

#include "game/board/Zorbits.h"

void ZorbitData::OnLoaded() {
  for (const ZorbitDataObject& row : datas) {
    engine::GameObject* piece = row.zorbitObject.Get();
    Zorbits* own = piece ? piece->GetComponent<Zorbits>() : nullptr;
    if (!own) continue;
    own->zorbitData.TakeNumbersFrom(row);
  }
}
