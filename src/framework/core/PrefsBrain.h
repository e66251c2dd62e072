#pragma once
// The player's level progress in the stored settings. Every read and write goes straight to the
// store; an absent key reads as the default, a stored 0 as 0. A stored level number outside
// 0..kHighestLevelNumber is clamped with a log line (StoredInt), as the other stored values are.

#include <cstdint>

#include "framework/base/Singleton.h"

namespace Vandrel::Core {

class PrefsBrain : public Singleton<PrefsBrain> {
 public:
  static constexpr const char* KEY_LEVELINDEX = "levelindex";
  static constexpr const char* KEY_LEVELNUM = "levelnum";
  // A level a minute for nearly two years; the prize, 50 times the number, stays far below the
  // largest amount of money, and the next level's number cannot overflow. It stays at the top.
  static constexpr std::int32_t kHighestLevelNumber = 999999;

  std::int32_t LevelIndex() const;
  void SetLevelIndex(std::int32_t value);
  std::int32_t LevelNumber() const;
  void SetLevelNumber(std::int32_t value);
};

}  // namespace Vandrel::Core
