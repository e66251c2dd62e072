#pragma once
// The frame most clock tests step by: a phone's 60 frames a second.

namespace support {

inline constexpr double kSixtieth = 1.0 / 60;

}  // namespace support
