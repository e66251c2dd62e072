#pragma once
// Analytics progression events and SDK start-ups go to an event sink owned by the front end.

#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
std::string_view ToString(ProgressionStatus status);

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void SdkInitialized(std::string_view sdk) = 0;
  virtual void Progression(ProgressionStatus status, std::string_view name) = 0;
};

// Drops everything; the default when a front end gives no sink.
class NullEventSink final : public EventSink {
 public:
  void SdkInitialized(std::string_view) override {}
  void Progression(ProgressionStatus, std::string_view) override {}
};

namespace Analytics {
void Initialize();
void NewProgressionEvent(ProgressionStatus status, std::string_view progressionName);
}  // namespace Analytics

namespace Social {
// Nothing to connect to here: the start is recorded and nothing else happens.
void Initialize();
}  // namespace Social

}  // namespace engine
