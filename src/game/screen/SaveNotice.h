#pragma once
// Tells the player on screen that their progress is not being saved: the notice shows while the
// stored settings refuse writes (the game plays on, its changes kept in memory) and goes once they
// take them again. One notice, however many writes were refused.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

class SaveNotice : public engine::Component {
 public:
  engine::Handle<engine::GameObject> notice;  // the label

  void Start() override;
  void Update() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  void Show();
};
