#pragma once
// The tutorial hints a UI template can show, as content names them.

#include <cstdint>

#include "engine/scene/Fields.h"

namespace Vandrel::Core::Enum {

// Which tutorial hint the UI template shows.
enum class Enum_Tutorials : std::int32_t { TapToPlay = 0, Swerve = 1, TapAndHold = 2, SlingAndRelease = 3 };

}  // namespace Vandrel::Core::Enum

template <>
struct engine::EnumNames<Vandrel::Core::Enum::Enum_Tutorials> {
  static constexpr engine::EnumMember list[] = {
      {"TapToPlay", 0}, {"Swerve", 1}, {"TapAndHold", 2}, {"SlingAndRelease", 3}};
  static constexpr std::span<const engine::EnumMember> members{list};
};
