#include "game/GameTypes.h"

#include "platform/TypeRegistry.h"

void RegisterGameTypes() {}
