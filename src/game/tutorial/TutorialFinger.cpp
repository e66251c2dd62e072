#include "game/tutorial/TutorialFinger.h"

#include <string>

#include "platform/Prefs.h"

std::int32_t TutorialFinger::Counter(TutorialNames name) {
  return engine::Prefs::GetInt(std::string(ToString(name)), 0);
}

void TutorialFinger::IncreaseIndex(TutorialNames tutorialName) {
  const std::string key(ToString(tutorialName));
  const std::int32_t v = engine::Prefs::GetInt(key, 0);
  if (v > 0) return;
  engine::Prefs::SetInt(key, v + 1);
  CheckStartCondition();
}

// The guide itself (captions, the finger, holding back the enemies) comes with the battle.
void TutorialFinger::CheckStartCondition() {}
