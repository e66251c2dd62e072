#pragma once
// A parameterless multicast callback. Subscribers are (target, operation) pairs, called in
// subscription order; the same pair may be present more than once. Unsubscribing removes the last
// equal pair. A raise calls the subscribers present when it began: changes made during a raise take
// effect from the next one. A subscriber whose target object has been destroyed is skipped.

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Vandrel::Core {

class Handler {
 public:
  Handler() = default;
  // Subscriptions belong to the handler they were made on: a copy starts empty, as a copied
  // component starts with nobody listening to it.
  Handler(const Handler&) {}
  Handler& operator=(const Handler&) { return *this; }

  template <class T>
  void Subscribe(T* target, void (T::*operation)()) {
    Modify().push_back(MakeEntry(target, operation));
  }

  template <class T>
  void Unsubscribe(T* target, void (T::*operation)()) {
    if (!list_) return;
    Entry probe = MakeEntry(target, operation);
    for (std::size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].Same(probe)) {
        auto& list = Modify();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void Raise() const {
    // Holding the list keeps it alive and unchanged for this raise; a change makes a new list.
    std::shared_ptr<const std::vector<Entry>> snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.Call();
  }

  std::size_t subscriberCount() const { return list_ ? list_->size() : 0; }
  bool empty() const { return subscriberCount() == 0; }

 private:
  using OperationBytes = std::array<unsigned char, 2 * sizeof(void*)>;

  struct Entry {
    void* target;
    engine::HandleBase watch;  // set when the target is an engine object
    bool watched;
    OperationBytes operation;
    void (*invoke)(void* target, const OperationBytes& operation);

    bool Same(const Entry& o) const {
      return target == o.target && invoke == o.invoke && operation == o.operation;
    }
    void Call() const {
      if (watched && !watch.GetObject()) return;
      invoke(target, operation);
    }
  };

  template <class T>
  static Entry MakeEntry(T* target, void (T::*operation)()) {
    using Op = void (T::*)();
    static_assert(sizeof(Op) <= sizeof(OperationBytes), "operation pointer too large");
    Entry e{};
    e.target = target;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      e.watch = engine::HandleBase(static_cast<engine::Object*>(target));
      e.watched = true;
    }
    std::memcpy(e.operation.data(), &operation, sizeof(Op));
    e.invoke = [](void* t, const OperationBytes& bytes) {
      Op op;
      std::memcpy(&op, bytes.data(), sizeof(Op));
      (static_cast<T*>(t)->*op)();
    };
    return e;
  }

  std::vector<Entry>& Modify() {
    // Copy on write: a raise in progress keeps the list it started with.
    if (!list_ || list_.use_count() > 1)
      list_ = std::make_shared<std::vector<Entry>>(list_ ? *list_ : std::vector<Entry>{});
    return *list_;
  }

  std::shared_ptr<std::vector<Entry>> list_;
};

}  // namespace Vandrel::Core
