#pragma once
// Small random helpers for games built on the framework. Every draw comes from the run's game
// stream (engine::GameRandom), which these never seed, so a run with the same seed draws the same.

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/scene/Fields.h"
#include "engine/world/GameRandom.h"

namespace Vandrel::Scripts::Utilities {

// An enumeration with at least one declared member (engine::EnumNames), so a random one exists.
template <class T>
concept EnumWithMembers = std::is_enum_v<T> && engine::EnumNames<T>::members.size() > 0;

class RandomUtility {
 public:
  RandomUtility() = delete;

  static bool RandomBool();
  // At least 0 and below 10,000,000, never the same twice in one run. Once every value has been
  // handed out it throws instead of drawing for ever.
  static std::int32_t GetRandomUniqueInt();

  // Every declared member equally likely. Member-less keys such as the pool and sound keys are
  // refused when compiling, since there is nothing to pick.
  template <EnumWithMembers T>
  static T RandomEnumValue() {
    const auto& members = engine::EnumNames<T>::members;
    const auto index = engine::GameRandom::Range(0, static_cast<std::int32_t>(members.size()));
    return static_cast<T>(members[static_cast<std::size_t>(index)].value);
  }

  template <class T>
  static T RandomItem(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
    const auto index = engine::GameRandom::Range(0, static_cast<std::int32_t>(list.size()));
    return list[static_cast<std::size_t>(index)];
  }

  // The draw behind GetRandomUniqueInt: a value in [0, bound) not yet in `used`, appended to it.
  static std::int32_t DrawUnique(std::vector<std::int32_t>& used, std::int32_t bound);

 private:
  // Created empty on first use and only grows, for the whole process.
  static std::vector<std::int32_t>& usedInts();
};

}  // namespace Vandrel::Scripts::Utilities
