/*
 * Writes the trace as JSON Lines: each method starts from Header, which stamps the current world's
 * frame and time, adds its own fields and puts one object on one line. Errors are also counted and
 * progressions also kept in memory as they are written.
 */
#include "app/headless/Trace.h"

#include "platform/World.h"

namespace headless {

namespace {
nlohmann::ordered_json Header(std::string_view kind) {
  nlohmann::ordered_json j;
  engine::World* w = engine::World::CurrentOrNull();
  // Before a boot there is no world, and lines carry frame 0 and time 0.
  j["frame"] = w ? w->frameCount() : 0;
  j["time"] = w ? w->time() : 0.0;
  j["kind"] = kind;
  return j;
}
}  // namespace

void Trace::Write(engine::LogLevel level, std::string_view message) {
  auto j = Header(level == engine::LogLevel::Error ? "error" : "log");
  j["message"] = message;
  if (level == engine::LogLevel::Error) ++errors_;
  // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
  // default handler would throw.
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::SdkInitialized(std::string_view sdk) {
  auto j = Header("analytics");
  j["event"] = "initialize";
  j["sdk"] = sdk;
  out_ << j.dump() << '\n';
}

void Trace::Progression(engine::ProgressionStatus status, std::string_view name) {
  auto j = Header("analytics");
  j["event"] = "progression";
  j["status"] = engine::ToString(status);
  j["name"] = name;
  progressions_.push_back({{"status", j["status"]}, {"name", j["name"]}});
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::Error(std::string_view message, std::size_t scriptLine, std::string_view scriptFile) {
  auto j = Header("error");
  if (!scriptFile.empty()) j["file"] = scriptFile;
  if (scriptLine) j["line"] = scriptLine;
  j["message"] = message;
  ++errors_;
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::Line(std::string_view kind, const nlohmann::ordered_json& body) {
  auto j = Header(kind);
  // A body key named "frame", "time" or "kind" overwrites the header's value.
  for (auto& [k, v] : body.items()) j[k] = v;
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace headless
