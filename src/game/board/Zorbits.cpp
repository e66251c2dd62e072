/*
 * Fills a piece's record from the shared table and prepares its health bar.
 */
#include "game/board/Zorbits.h"

#include "game/board/MergeManager.h"
#include "game/board/MergeState.h"
#include "platform/Transform.h"

void Zorbits::SetZorbitData(std::int32_t level) {
  MergeManager* merge = MergeManager::Instance();
  ZorbitData* table = merge ? merge->finalZorbitdata.Get() : nullptr;
  // The level is a row index from 0; outside the table the piece keeps its present data.
  if (!table || level < 0 || static_cast<std::size_t>(level) >= table->datas.size()) return;
  zorbitData = table->datas[static_cast<std::size_t>(level)];
}

// Fills the bar to full health, then hides its holder until makePath shows it on hatching.
void Zorbits::Start() {
  engine::Slider* bar = zorbitData.slider.Get();
  if (!bar) return;
  bar->SetMaxValue(static_cast<float>(zorbitData.health));
  bar->SetValue(bar->maxValue());
  if (engine::Transform* holder = bar->transform().parent()) holder->gameObject().SetActive(false);
}

void Zorbits::Fields(engine::FieldVisitor& f) {
  f("zorbitData", zorbitData);
  f("myMergeState", myMergeState);
  f("_animator", _animator);
  f("isMove", isMove);
  f("isReady", isReady);
}
