#pragma once
// The UI templates there are to choose from, as content names them.

#include <cstdint>

#include "engine/scene/Fields.h"

namespace Vandrel::Core::Enum {

enum class Enum_UITemplates : std::int32_t { Default = 0 };

}  // namespace Vandrel::Core::Enum

template <>
struct engine::EnumNames<Vandrel::Core::Enum::Enum_UITemplates> {
  static constexpr engine::EnumMember list[] = {{"Default", 0}};
  static constexpr std::span<const engine::EnumMember> members{list};
};
