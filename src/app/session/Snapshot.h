#pragma once
// What the runner can see of a running game, as JSON: `dump` writes it, `expect` reads it.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace headless {

struct SnapshotContext {
  std::string scene;                                     // empty before boot
  const nlohmann::ordered_json* progressions = nullptr;  // analytics events so far
};

nlohmann::ordered_json TakeSnapshot(const SnapshotContext& context);

// A digest of the game's state now: the snapshot less what a front end keeps its own way (its
// sounds, which play only where there is a player, and its analytics events, which a window writes
// to its own log). A recording holds it every few seconds and the replay compares.
std::uint64_t StateDigest(const std::string& scene);
// As a `digest` line writes it: 16 lowercase hexadecimal digits.
std::string DigestText(std::uint64_t digest);

// The value at a dotted path ("level.index", "areas.0.piece.level", "units.length"); null when
// the path names nothing.
const nlohmann::ordered_json* FindPath(const nlohmann::ordered_json& root, std::string_view path,
                                       nlohmann::ordered_json& scratch);

// Compares with ==, !=, <, <=, >, >=. Numbers compare as numbers; other values only by equality.
// Returns false with `why` set when the comparison cannot be made.
bool Compare(const nlohmann::ordered_json& actual, std::string_view op,
             const nlohmann::ordered_json& expected, bool& result, std::string& why);

}  // namespace headless
