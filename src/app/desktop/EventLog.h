#pragma once
// The desktop's event sink: analytics progressions and SDK start-ups, one JSON line each, appended
// to a file in the player's data folder.

#include <fstream>
#include <string>

#include "engine/world/EventSink.h"

namespace desktop {

class EventLog final : public engine::EventSink {
 public:
  // Creates the folder if needed; an unwritable file leaves the log silent rather than failing.
  explicit EventLog(const std::string& path);

  void SdkInitialized(std::string_view sdk) override;
  void Progression(engine::ProgressionStatus status, std::string_view name) override;
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
};

}  // namespace desktop
