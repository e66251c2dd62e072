#pragma once
// Starts an icon's attack animation before its first frame.

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Handle.h"

class IconScript : public engine::Component {
 public:
  engine::Handle<engine::Animator> anim;

  void Start() override {
    if (auto* a = anim.Get()) a->SetBool("attack", true);
  }
  void Fields(engine::FieldVisitor& f) override { f("anim", anim); }
};
