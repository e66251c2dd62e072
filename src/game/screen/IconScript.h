#pragma once
// Starts an icon's attack animation before its first frame.

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Handle.h"

class IconScript : public engine::Component {
 public:
  engine::Handle<engine::Animator> anim;

  void Start() override {
    if (auto* a = anim.Get()) a->SetBool("attack", true);
  }
  void Fields(engine::FieldVisitor& f) override { f("anim", anim); }
};
