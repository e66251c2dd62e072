#pragma once
// Starts an icon's attack animation before its first frame.

#include "engine/core/Handle.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class IconScript : public engine::Component {
 public:
  engine::Handle<engine::Animator> anim;

  void Start() override {
    if (auto* a = anim.Get()) a->SetBool("attack", true);
  }
  void Fields(engine::FieldVisitor& f) override { f("anim", anim); }
};
