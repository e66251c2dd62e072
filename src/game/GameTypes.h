#pragma once

namespace game {
// Registers the game's component and asset classes with the engine's type registry.
void RegisterGameTypes();
}  // namespace game
