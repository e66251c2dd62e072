#pragma once
// The temporary content folder by the name the game's tests still use; new tests take
// support::TempDir.

#include "support/TempDir.h"

namespace enginetest {
using TempContent = support::TempDir;
}  // namespace enginetest
