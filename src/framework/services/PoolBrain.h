#pragma once
// The object pools. For now it only answers the start-up; the pool definitions come later.

#include "framework/core/Singleton.h"

namespace Vandrel::Core::Pool {

class PoolBrain : public Vandrel::Core::Singleton<PoolBrain> {
 public:
  void InitializeBrain() {}
};

}  // namespace Vandrel::Core::Pool
