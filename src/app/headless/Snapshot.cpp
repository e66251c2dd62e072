/*
 * Turns the running game into a JSON snapshot, finds values in such JSON by dotted path and
 * compares them with expected ones. TakeSnapshot reads the current world and puts null, 1.0 or an
 * empty object where something is absent, so the same top-level keys exist even before a boot.
 * FindPath and Compare keep no state and work on any JSON value.
 */
#include "app/headless/Snapshot.h"

#include <charconv>

#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "platform/Prefs.h"
#include "platform/World.h"

namespace headless {

using Json = nlohmann::ordered_json;
using namespace Vandrel::Core;

nlohmann::ordered_json TakeSnapshot(const SnapshotContext& context) {
  Json s;
  engine::World* world = engine::World::CurrentOrNull();
  s["scene"] = context.scene.empty() ? Json() : Json(context.scene);

  // Instance is asked only while a world exists; a missing brain and a missing state both end as
  // null.
  GameBrain* brain = world ? GameBrain::Instance() : nullptr;
  States::State* state = brain ? brain->stateBrain()._currentState : nullptr;
  s["state"] = state ? Json(state->Name()) : Json();
  s["timeScale"] = world ? world->timeScale() : 1.0;

  Json prefs = Json::object();
  if (world)
    for (const auto& [key, value] : world->prefs().All()) prefs[key] = value;
  s["prefs"] = prefs;

  Json level = Json::object();
  if (PrefsBrain* p = world ? PrefsBrain::Instance() : nullptr) {
    level["index"] = p->LevelIndex();
    level["number"] = p->LevelNumber();
  }
  s["level"] = level;
  return s;
}

// Takes one part off the path per turn: "level.index" steps into "level", then "index". An empty
// path gives the root. The result points into `root`, or into `scratch` for an array's length, so
// both must outlive it.
const nlohmann::ordered_json* FindPath(const nlohmann::ordered_json& root, std::string_view path,
                                       nlohmann::ordered_json& scratch) {
  const Json* at = &root;
  while (!path.empty()) {
    auto dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    if (at->is_object()) {
      auto it = at->find(std::string(part));
      if (it == at->end()) return nullptr;
      at = &*it;
    } else if (at->is_array()) {
      if (part == "length") {
        if (!path.empty()) return nullptr;
        scratch = at->size();
        return &scratch;
      }
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
      // The whole part must be digits: "2x" parses as 2 but stops early and is refused.
      if (ec != std::errc() || end != part.data() + part.size() || index >= at->size()) return nullptr;
      at = &(*at)[index];
    } else {
      return nullptr;
    }
  }
  return at;
}

bool Compare(const nlohmann::ordered_json& actual, std::string_view op, const nlohmann::ordered_json& expected,
             bool& result, std::string& why) {
  if (actual.is_number() && expected.is_number()) {
    // Numbers meet as doubles, so 1 equals 1.0. The last branch takes any operator not named above
    // it as ">=".
    double a = actual.get<double>(), b = expected.get<double>();
    if (op == "==") result = a == b;
    else if (op == "!=") result = a != b;
    else if (op == "<") result = a < b;
    else if (op == "<=") result = a <= b;
    else if (op == ">") result = a > b;
    else result = a >= b;
    return true;
  }
  if (op == "==" || op == "!=") {
    // For "!=" the right side is false, so unequal values give false == false, which is true.
    result = (actual == expected) == (op == "==");
    return true;
  }
  why = "\"" + std::string(op) + "\" compares numbers only";
  return false;
}

}  // namespace headless
