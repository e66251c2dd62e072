#include "framework/core/states/PauseState.h"

#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace Vandrel::Core::States {

void PauseState::Enter() {
  isStateEntered = true;
  BeforeEnter();
  engine::Time::SetTimeScale(0);
  Pause_OnEntered.Raise();
}

// Runs even when the pause was never entered (paused and resumed before a frame tick), and sets
// the clock back to 1 whatever it was.
void PauseState::Exit() {
  engine::Debug::Log("Pause Exit");
  engine::Time::SetTimeScale(1);
  Pause_OnExited.Raise();
  isStateEntered = false;
}

}  // namespace Vandrel::Core::States
