#pragma once
// A flag's moment at the match's end: once its animator's "gameOver" is on (the flags of the side
// that has lost the road), it shows its effect: a burst of gold where the player has taken the
// enemy's flag, a puff of smoke where the enemy has taken the player's. The animator waves the
// flag; this only shows the effect, once.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

class FlagLook : public engine::Component {
 public:
  engine::Handle<engine::GameObject> effect;

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override { f("effect", effect); }
};
