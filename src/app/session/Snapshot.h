#pragma once
// What the runner can see of a running game, as JSON: `dump` writes it, `expect` reads it.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace headless {

struct SnapshotContext {
  std::string scene;                                     // empty before boot
  const nlohmann::ordered_json* progressions = nullptr;  // analytics events so far
};

nlohmann::ordered_json TakeSnapshot(const SnapshotContext& context);

// The value at a dotted path ("level.index", "areas.0.piece.level", "units.length"); null when
// the path names nothing.
const nlohmann::ordered_json* FindPath(const nlohmann::ordered_json& root, std::string_view path,
                                       nlohmann::ordered_json& scratch);

// Compares with ==, !=, <, <=, >, >=. Numbers compare as numbers; other values only by equality.
// Returns false with `why` set when the comparison cannot be made.
bool Compare(const nlohmann::ordered_json& actual, std::string_view op,
             const nlohmann::ordered_json& expected, bool& result, std::string& why);

}  // namespace headless
