#pragma once
// Declares the framework's four handler types; the state machine and the level manager notify
// their listeners through them.

#include "framework/base/Singleton.h"
#include "framework/core/Handler.h"

namespace Vandrel::Core {

class EventBrain : public Singleton<EventBrain> {
 public:
  // Distinct types of one shape, so a field says what it is for.
  class StateHandler : public Handler {};
  class LevelHandler : public Handler {};
  class UIHandler : public Handler {};
  class CustomHandler : public Handler {};
};

}  // namespace Vandrel::Core
