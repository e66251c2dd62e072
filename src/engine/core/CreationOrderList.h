#pragma once
// Members that come and go (enabled colliders, cameras), listed in creation order. The list is
// kept sorted by generation, which grows with every registration, so the order stays creation
// order however often a member leaves and comes back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class CreationOrderList {
 public:
  explicit CreationOrderList(std::size_t capacity = 0) { items_.reserve(capacity); }

  // Adding a member twice keeps one entry.
  void Add(T& item) {
    auto at = std::lower_bound(items_.begin(), items_.end(), item.generation(),
                               [](const T* a, std::uint32_t g) { return a->generation() < g; });
    if (at != items_.end() && *at == &item) return;
    items_.insert(at, &item);
  }
  void Remove(T& item) {
    auto at = std::find(items_.begin(), items_.end(), &item);
    if (at != items_.end()) items_.erase(at);
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
