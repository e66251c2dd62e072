#pragma once
// The player's level progress in the stored settings. Every read and write goes straight to the
// store; an absent key reads as the default, a stored 0 as 0.

#include <cstdint>

#include "framework/base/Singleton.h"

namespace Vandrel::Core {

class PrefsBrain : public Singleton<PrefsBrain> {
 public:
  static constexpr const char* KEY_LEVELINDEX = "levelindex";
  static constexpr const char* KEY_LEVELNUM = "levelnum";

  std::int32_t LevelIndex() const;
  void SetLevelIndex(std::int32_t value);
  std::int32_t LevelNumber() const;
  void SetLevelNumber(std::int32_t value);
};

}  // namespace Vandrel::Core
