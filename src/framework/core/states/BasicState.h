#pragma once
// What the six states share: the entered flag, the shared Instance of each class, and the six
// notifications raised from the operations. Each state names its own notification fields and
// hands them over as a table of member pointers.

#include <memory>

#include "framework/core/EventBrain.h"
#include "framework/core/states/State.h"

namespace Vandrel::Core::States {

template <class S>
struct StateNotifications {
  using Field = EventBrain::StateHandler S::*;
  Field onBeforeEntered, onEntered, onExited, onFixedExecuted, onExecuted, onLateExecuted;
};

template <class S>
class BasicState : public State {
 public:
  // The first object of the class ever made; never replaced while the run keeps it.
  static inline std::shared_ptr<S> Instance;

  // Makes a state and, if the class has no Instance yet, makes it the Instance.
  static std::shared_ptr<S> Create() {
    auto state = std::make_shared<S>();
    if (!Instance) Instance = state;
    return state;
  }

  void BeforeEnter() override { Raise(&StateNotifications<S>::onBeforeEntered); }
  void Enter() override {
    isStateEntered = true;
    BeforeEnter();
    Raise(&StateNotifications<S>::onEntered);
  }
  void FixedExecute() override { Raise(&StateNotifications<S>::onFixedExecuted); }
  void Execute() override {
    if (!isStateEntered) Enter();
    Raise(&StateNotifications<S>::onExecuted);
  }
  void LateExecute() override { Raise(&StateNotifications<S>::onLateExecuted); }
  void Exit() override {
    isStateEntered = false;
    Raise(&StateNotifications<S>::onExited);
  }

  bool entered() const { return isStateEntered; }

 protected:
  void Raise(typename StateNotifications<S>::Field StateNotifications<S>::*which) {
    (static_cast<S*>(this)->*(S::kNotifications.*which)).Raise();
  }
  bool isStateEntered = false;
};

}  // namespace Vandrel::Core::States
