#pragma once
// The runner's trace: JSON Lines, each with the frame, the game clock and a kind ("log",
// "analytics", "snapshot", "error"). It is also the world's log and event sink.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/world/EventSink.h"

namespace headless {

class Trace final : public engine::LogSink, public engine::EventSink {
 public:
  explicit Trace(std::ostream& out);
  ~Trace() override;

  void Write(engine::LogLevel level, std::string_view message) override;
  void SdkInitialized(std::string_view sdk) override;
  void Progression(engine::ProgressionStatus status, std::string_view name) override;

  // A runner error, optionally tied to a script line (0: none) of an included file (empty: the
  // script run).
  void Error(std::string_view message, std::size_t scriptLine = 0, std::string_view scriptFile = {});
  // A line of the given kind whose other keys come from `body`, in its order.
  void Line(std::string_view kind, const nlohmann::ordered_json& body);

  // Hands what was written to the system, so that it survives the process being killed.
  void Flush() { out_.flush(); }
  std::size_t errorCount() const { return errors_; }
  // Every progression event so far, as {status, name}, for the snapshot.
  const nlohmann::ordered_json& progressions() const { return progressions_; }

 private:
  // The log line and its buffers, kept from one line to the next: the game logs in steady play
  // (every blow of a fight), and such a line then allocates nothing.
  struct LogLine;
  std::unique_ptr<LogLine> logLine_;
  nlohmann::ordered_json progressions_ = nlohmann::ordered_json::array();
  std::ostream& out_;
  std::size_t errors_ = 0;
};

}  // namespace headless
