#pragma once

// Registers the game's component and asset classes, so that content files can name them.
void RegisterGameTypes();
