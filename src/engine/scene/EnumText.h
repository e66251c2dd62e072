#pragma once
// The text form of an enumeration value: the name of the member that has the value, or the value
// in decimal digits (with a leading minus sign) when no member has it. Keys of enumerations that
// declare no members are matched against names by this text.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/scene/Fields.h"

namespace engine {

template <class E>
std::string EnumText(E value) {
  static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(std::int32_t), "a 32-bit enumeration");
  const auto raw = static_cast<std::int32_t>(value);
  for (const EnumMember& m : EnumNames<E>::members)
    if (m.value == raw) return m.name;
  return std::to_string(raw);
}

}  // namespace engine
