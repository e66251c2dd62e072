/*
 * Turns log messages, analytics events, runner errors and lines built by callers into JSON
 * objects, one per line, on a stream the caller owns. Most lines start from a fresh Header; the
 * log path refills one kept object instead. Error-level logs and runner errors raise the same
 * counter, and progression events are also kept in an array.
 */
#include "app/session/Trace.h"

#include "engine/world/World.h"

namespace headless {

namespace {
// With no current world, frame and time are 0, so a line can still be written.
nlohmann::ordered_json Header(std::string_view kind) {
  nlohmann::ordered_json j;
  engine::World* w = engine::World::CurrentOrNull();
  j["frame"] = w ? w->frameCount() : 0;
  j["time"] = w ? w->time() : 0.0;
  j["kind"] = kind;
  return j;
}
}  // namespace

// The library's own serializer, writing into a string kept between lines, gives the text that
// dump() would, without a new string and adapter each time.
struct Trace::LogLine {
  nlohmann::ordered_json json = Header("log");
  std::string text;
  // The adapter refers to this object's text, so the serializer works only while the LogLine stays
  // at its address.
  nlohmann::detail::serializer<nlohmann::ordered_json> serializer{
      std::make_shared<nlohmann::detail::output_string_adapter<char>>(text), ' ',
      nlohmann::json::error_handler_t::replace};
  // Write takes the message by get_ref, which throws unless a string is already there.
  LogLine() { json["message"] = ""; }
};

Trace::Trace(std::ostream& out) : logLine_(std::make_unique<LogLine>()), out_(out) {}

Trace::~Trace() = default;

void Trace::Write(engine::LogLevel level, std::string_view message) {
  LogLine& line = *logLine_;
  nlohmann::ordered_json& j = line.json;
  engine::World* w = engine::World::CurrentOrNull();
  j["frame"] = w ? w->frameCount() : 0;
  j["time"] = w ? w->time() : 0.0;
  j["kind"].get_ref<std::string&>() = level == engine::LogLevel::Error ? "error" : "log";
  j["message"].get_ref<std::string&>().assign(message);
  if (level == engine::LogLevel::Error) ++errors_;
  // The adapter appends, so without this each line would repeat the ones before it.
  line.text.clear();
  line.serializer.dump(j, false, false, 0);
  out_ << line.text << '\n';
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
  // A body key that Header has already set replaces its value in place: {"frame": 7} overrides the
  // world's count.
  for (auto& [k, v] : body.items()) j[k] = v;
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace headless
