/*
 * Scales a label's font size and alpha each frame by its distance on screen from the HUD's money
 * label.
 */
#include "game/looks/PopupLook.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/Holder.h"
#include "game/screen/ScreenPlacement.h"

void PopupLook::LateUpdate() {
  auto* label = GetComponent<engine::Text>();
  auto* rect = GetComponent<engine::RectTransform>();
  Holder* holder = Holder::Instance();
  engine::Text* money = holder ? holder->moneyText.Get() : nullptr;
  auto* target = money ? money->GetComponent<engine::RectTransform>() : nullptr;
  if (!label || !rect || !target) return;
  if (!started_) {
    // As the pop-up was made: its colour is the defeated enemy's.
    started_ = true;
    // Each frame scales from these, since scaling the label's current values would compound.
    fontSize_ = label->fontSize;
    alpha_ = label->color.a;
  }
  const engine::Vec2 here = ScreenPlacement::PivotOnScreen(*rect),
                     there = ScreenPlacement::PivotOnScreen(*target);
  const float distance = std::hypot(here.x - there.x, here.y - there.y);
  // At least 1, so a zero fadeFrom never divides by zero. With 300, a pop-up 150 pixels away gets
  // k 0.5: 0.675 of its font size and half its alpha.
  const float k = std::clamp(distance / std::max(1.0f, fadeFrom), 0.0f, 1.0f);
  label->fontSize = fontSize_ * (0.35f + 0.65f * k);
  label->color.a = alpha_ * k;
}
