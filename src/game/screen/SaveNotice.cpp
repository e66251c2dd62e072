#include "game/screen/SaveNotice.h"

#include "engine/prefs/Prefs.h"

void SaveNotice::Fields(engine::FieldVisitor& f) {
  f("notice", notice);
}

// A store found unwritable on opening says so before the first frame.
void SaveNotice::Start() {
  Show();
}

void SaveNotice::Update() {
  Show();
}

void SaveNotice::Show() {
  const bool shown = !engine::Prefs::Saving();
  if (engine::GameObject* label = notice.Get(); label && label->activeSelf() != shown)
    label->SetActive(shown);
}
