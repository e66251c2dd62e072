#pragma once
// The game-wide settings asset.

#include "engine/core/Asset.h"

namespace Vandrel::Core {

// Loaded as "Global Settings"; it carries nothing yet.
class GlobalSettings final : public engine::Asset {};

}  // namespace Vandrel::Core
