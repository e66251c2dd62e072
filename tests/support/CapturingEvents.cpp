#include "support/CapturingEvents.h"

namespace support {

void CapturingEvents::SdkInitialized(std::string_view sdk) {
  lines.push_back("sdk " + std::string(sdk));
}

void CapturingEvents::Progression(engine::ProgressionStatus status, std::string_view name) {
  if (onProgression) onProgression();
  lines.push_back(std::string(engine::ToString(status)) + " " + std::string(name));
}

}  // namespace support
