#pragma once
// One live object pool: its definition and its members.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/GameObject.h"
#include "framework/services/PoolObjectData.h"

namespace Vandrel::Core::Pool {

// One live pool: the members handed out, in hand-out order, and the members at rest, the first of
// which is handed out next. A member destroyed by anything else reads none and counts no more.
class PoolObjectClass {
 public:
  engine::Handle<PoolObjectData> data;
  std::vector<engine::Handle<engine::GameObject>> activeObjects;
  std::vector<engine::Handle<engine::GameObject>> passiveObjects;

  std::int32_t TotalCount() const { return Live(activeObjects) + Live(passiveObjects); }
  bool IsFullCapacity() const {
    const PoolObjectData* d = data.Get();
    return d && d->isLimited && TotalCount() >= d->maxCount;
  }

 private:
  static std::int32_t Live(const std::vector<engine::Handle<engine::GameObject>>& list) {
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [](const auto& h) { return static_cast<bool>(h); }));
  }
};

}  // namespace Vandrel::Core::Pool
