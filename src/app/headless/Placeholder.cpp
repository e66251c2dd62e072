#include "platform/World.h"
