/*
 * Passes SDK start-ups and progression events on to the event sink of the current world, so a
 * world has to be current when these functions are called. ToString gives a status its printable
 * name.
 */
#include "engine/world/EventSink.h"

#include "engine/world/World.h"

namespace engine {

std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Only a value cast from outside the enumerators gets here.
  return "Unknown";
}

namespace Analytics {
void Initialize() {
  World::Current().events().SdkInitialized("analytics");
}
void NewProgressionEvent(ProgressionStatus status, std::string_view progressionName) {
  World::Current().events().Progression(status, progressionName);
}
}  // namespace Analytics

namespace Social {
void Initialize() {
  // Shares the sink call with Analytics; only the name tells the two apart.
  World::Current().events().SdkInitialized("social");
}
}  // namespace Social

}  // namespace engine
