#pragma once
// A phase of the game. Switching to a state makes it current at once, but it enters itself only on
// its first Execute, that is on the next frame tick.

namespace Vandrel::Core::States {

class State {
 public:
  virtual ~State() = default;
  virtual void BeforeEnter() = 0;
  virtual void Enter() = 0;
  virtual void FixedExecute() = 0;
  virtual void Execute() = 0;
  virtual void LateExecute() = 0;
  virtual void Exit() = 0;
  // The state's prefix without its underscore ("MainMenu"), for logs and snapshots.
  virtual const char* Name() const = 0;
};

}  // namespace Vandrel::Core::States
