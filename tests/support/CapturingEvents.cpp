/*
 * Both kinds of event become text in one list, and counting reads that text back, so the line
 * format and the prefix searched for must change together.
 */
#include "support/CapturingEvents.h"

namespace support {

void CapturingEvents::SdkInitialized(std::string_view sdk) {
  lines.push_back("sdk " + std::string(sdk));
}

void CapturingEvents::Progression(engine::ProgressionStatus status, std::string_view name) {
  if (onProgression) onProgression();
  lines.push_back(std::string(engine::ToString(status)) + " " + std::string(name));
}

int CapturingEvents::Count(engine::ProgressionStatus status) const {
  // The trailing space keeps a status from matching a longer word that begins with it.
  const std::string prefix = std::string(engine::ToString(status)) + " ";
  int n = 0;
  for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
  return n;
}

}  // namespace support
