#pragma once
// The kinds of level title, as content names them.

#include <cstdint>

#include "engine/scene/Fields.h"

namespace Vandrel::Core::Enum {

// How a level's title is formed, and whether finishing it advances the level number (Id only).
enum class Enum_LevelType : std::int32_t { Name = 0, Bonus = 1, Id = 2 };

}  // namespace Vandrel::Core::Enum

template <>
struct engine::EnumNames<Vandrel::Core::Enum::Enum_LevelType> {
  static constexpr engine::EnumMember list[] = {{"Name", 0}, {"Bonus", 1}, {"Id", 2}};
  static constexpr std::span<const engine::EnumMember> members{list};
};
