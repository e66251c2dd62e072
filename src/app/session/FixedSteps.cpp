#include "app/session/FixedSteps.h"

#include <algorithm>
#include <cmath>

namespace desktop {

int FixedSteps::Advance(double wallSeconds) {
  // A clock that runs backwards or reads nonsense owes nothing.
  if (!(wallSeconds > 0)) wallSeconds = 0;
  // The debt is capped, not kept: a stall is never paid back later in a rush.
  owed_ = std::min(owed_ + wallSeconds / kStepSeconds, static_cast<double>(kMaxSteps) + kEarlySteps);
  const int steps = std::min(kMaxSteps, static_cast<int>(std::floor(owed_ + kEarlySteps)));
  owed_ -= steps;
  return steps;
}

}  // namespace desktop
