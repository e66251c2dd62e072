#pragma once
// The keys of the sounds.

#include <cstdint>

namespace Vandrel::Core::Enum {

// The key of a sound. It declares no members, so every key is a bare number: a sound answers to a
// key when its name is the key's text (engine::EnumText), the decimal digits of the number.
enum class Enum_Sounds : std::int32_t {};

}  // namespace Vandrel::Core::Enum
