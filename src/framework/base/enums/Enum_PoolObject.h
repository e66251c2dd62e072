#pragma once
// The keys of the object pools.

#include <cstdint>

namespace Vandrel::Core::Enum {

// The key of an object pool. It declares no members, so every key is a bare number: a pool answers
// to a key when its name is the key's text (engine::EnumText), the decimal digits of the number.
enum class Enum_PoolObject : std::int32_t {};

}  // namespace Vandrel::Core::Enum
