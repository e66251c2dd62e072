#pragma once
// Reads the running game into what the auto-player sees. It only reads: prices come from the
// labels, as a player reads them, and points from the main camera.

#include <string_view>

#include "app/headless/BotView.h"

namespace headless::BotViewReader {

// The current world's screen; an empty view before a boot.
BotView Read();

// The number after the last '$' of a label ("LEVEL 2 $45" -> 45), or -1.
int PriceOf(std::string_view label);
// The first number of a label ("LEVEL 2 $45" -> 2, "Level 7" -> 7), or 0.
int FirstNumberOf(std::string_view label);

}  // namespace headless::BotViewReader
