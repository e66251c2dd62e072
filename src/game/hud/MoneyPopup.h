#pragma once
// The money pop-up: a copy of the match's pop-up template on the main canvas, shown at a unit on
// the screen, that flies to the HUD's money label and adds its amount when it lands.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace MoneyPopup {

// Pays the landed amount to whichever match is running then (the match room above names it).
using Pay = void (*)(std::int32_t amount);

// A pop-up at the screen point of `world`, reading "$" and the amount, in `colour` if given. With
// `rise`, it first climbs 150 pixels over 0.4 s and then flies for 1.1 s; otherwise it flies for 1 s.
// The pop-up is a copy of `popupTemplate`; without one, or without a main canvas, nothing flies.
void Fly(engine::GameObject* popupTemplate, const engine::Vec3& world, std::int32_t amount,
         const engine::Color* colour, bool rise, Pay pay);

}  // namespace MoneyPopup
