/*
 * Copies the template onto the main canvas over a world position and tweens it to the HUD's money
 * label, directly or after a short climb. Fly returns at once; the amount travels in the tween
 * callbacks, and Land pays it when the last tween completes, so the payment waits for the landing.
 */
#include "game/hud/MoneyPopup.h"

#include <string>

#include "engine/time/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Instantiate.h"
#include "engine/world/World.h"
#include "framework/core/ui/UIBrain.h"
#include "game/hud/HoldText.h"
#include "game/hud/Holder.h"
#include "game/screen/ScreenPlacement.h"
#include "game/sounds/GameSounds.h"

namespace MoneyPopup {

namespace {
// The HUD's money label as a point in the pop-up's own panel; where it is at the moment of asking.
engine::Vec2 Destination(const engine::RectTransform& popup) {
  Holder* holder = Holder::Instance();
  engine::Text* label = holder ? holder->moneyText.Get() : nullptr;
  auto* target = label ? label->GetComponent<engine::RectTransform>() : nullptr;
  // With no label to aim at, the target is the pop-up's own position: it stays put for the length
  // of the flight and is then paid as usual.
  if (!target) return popup.anchoredPosition;
  return ScreenPlacement::AnchoredFor(popup, ScreenPlacement::PivotOnScreen(*target));
}

// Adds the amount to whichever match is running when it lands, then goes.
void Land(engine::Handle<engine::GameObject> popup, std::int32_t amount, Pay pay) {
  pay(amount);
  GameSounds::Play(GameSound::Coin);
  engine::Destroy(popup.Get());
}
}  // namespace

void Fly(engine::GameObject* popupTemplate, const engine::Vec3& world, std::int32_t amount,
         const engine::Color* colour, bool rise, Pay pay) {
  engine::GameObject* templ = popupTemplate;
  auto* brain = Vandrel::Core::UI::UIBrain::Instance();
  engine::Canvas* canvas = brain ? brain->mainCanvas.Get() : nullptr;
  if (!templ || !canvas) return;
  engine::GameObject* popup = engine::Instantiate(*templ, &canvas->transform());
  auto* rect = popup->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // Has to come before the tweens, since both the climb and the flight start from the anchored
  // position set here.
  ScreenPlacement::PlaceAt(*rect, ScreenPlacement::WorldToScreen(world + engine::Vec3{0, 2, 0}));
  if (auto* hold = popup->GetComponent<HoldText>())
    if (engine::Text* label = hold->moneyText.Get()) {
      label->text = "$" + std::to_string(amount);
      if (colour) label->color = *colour;
    }
  // The callbacks run in later frames, when the objects may be gone, so they capture handles and
  // not pointers.
  engine::Handle<engine::GameObject> handle = popup;
  engine::Handle<engine::RectTransform> r = rect;
  if (!rise) {
    engine::TweenId fly = engine::Tweens::MoveAnchoredTo(*rect, Destination(*rect), 1.0f);
    engine::Tweens::OnComplete(fly, [handle, amount, pay] { Land(handle, amount, pay); });
    return;
  }
  const engine::Vec2 up{rect->anchoredPosition.x, rect->anchoredPosition.y + 150};
  engine::TweenId climb = engine::Tweens::MoveAnchoredTo(*rect, up, 0.4f);
  engine::Tweens::OnComplete(climb, [handle, r, amount, pay] {
    engine::RectTransform* at = r.Get();
    if (!at) return;
    // The destination is worked out only now, so a label that moved during the climb is still met.
    engine::TweenId fly = engine::Tweens::MoveAnchoredTo(*at, Destination(*at), 1.1f);
    engine::Tweens::OnComplete(fly, [handle, amount, pay] { Land(handle, amount, pay); });
  });
}

}  // namespace MoneyPopup
