#include "game/match/Zorbits.h"

#include "engine/scene/Transform.h"
#include "game/match/MergeState.h"
#include "game/match/Tables.h"

// The piece keeps its own health bar: the row has none, and losing it would leave the bar unfed.
void Zorbits::SetZorbitData(std::int32_t level) {
  zorbitData.TakeNumbersFrom(Tables::Creature(level));
}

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
