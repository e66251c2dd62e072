#include "game/screen/Slider_LookAt.h"

#include "platform/Math.h"
#include "platform/Transform.h"

void Slider_LookAt::Start() {
  engine::Transform* parent = transform().parent();
  targetTrans = parent ? &parent->gameObject() : nullptr;
  transform().SetParent(nullptr, true);
  transform().SetRotation(engine::Quat::Euler(tilt, 0, 0));
}

void Slider_LookAt::Update() {
  // A bar whose unit is gone stays where it was until it is destroyed too.
  if (auto* target = targetTrans.Get())
    transform().SetPosition(target->transform.position() + engine::Vec3{0, height, 0});
}
