#pragma once
// The interface by which a pool member hears of its hand-outs and take-backs.

namespace Vandrel::Core::Pool {

// What a component of a pool member may implement to hear of its hand-outs and take-backs. The
// first such component on the member's own object is told.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // Taken back, just before it is deactivated.
  virtual void OnPooled() = 0;
  // Handed out, just after it is activated.
  virtual void OnSpawned() = 0;
};

}  // namespace Vandrel::Core::Pool
