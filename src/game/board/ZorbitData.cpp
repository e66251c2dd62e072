#include "game/board/ZorbitData.h"

#include "game/board/Zorbits.h"

void ZorbitData::OnLoaded() {
  for (const ZorbitDataObject& row : datas) {
    engine::GameObject* piece = row.zorbitObject.Get();
    Zorbits* own = piece ? piece->GetComponent<Zorbits>() : nullptr;
    if (!own) continue;
    ZorbitDataObject& record = own->zorbitData;
    const auto slider = record.slider;
    const auto image = record.image;
    record = row;
    record.slider = slider;
    record.image = image;
  }
}
