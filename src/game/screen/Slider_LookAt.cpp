#include "game/screen/Slider_LookAt.h"

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

void Slider_LookAt::Start() {
  engine::Transform* parent = transform().parent();
  targetTrans = parent ? &parent->gameObject() : nullptr;
  following_ = parent != nullptr;
  transform().SetParent(nullptr, true);
  transform().SetRotation(engine::Quat::Euler(tilt, 0, 0));
}

void Slider_LookAt::Update() {
  auto* target = targetTrans.Get();
  if (!target) {
    // Hidden at once, so that it is not drawn in the frame it goes.
    if (following_) {
      gameObject().SetActive(false);
      engine::Destroy(&gameObject());
    }
    return;
  }
  transform().SetPosition(target->transform.position() + engine::Vec3{0, height, 0});
}
