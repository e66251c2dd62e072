#pragma once
// An event sink that keeps every analytics event and SDK start as a line ("sdk social",
// "Start Level_1"), for a test to read back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/EventSink.h"

namespace support {

class CapturingEvents final : public engine::EventSink {
 public:
  void SdkInitialized(std::string_view sdk) override;
  void Progression(engine::ProgressionStatus status, std::string_view name) override;

  // How many progression events of that status came.
  int Count(engine::ProgressionStatus status) const;

  std::vector<std::string> lines;
  // Runs as a progression event comes, before it is kept, so a test can look at the game as the
  // event leaves.
  std::function<void()> onProgression;
};

}  // namespace support
