#pragma once
// A handle observes an object and reads as none once that object is destroyed.

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Looks up a live object by identity in the current world; none when it is gone.
Object* ResolveHandle(std::uint32_t id, std::uint32_t generation);

class HandleBase {
 public:
  HandleBase() = default;
  explicit HandleBase(const Object* o) {
    if (o && o->alive()) {
      id_ = o->id();
      generation_ = o->generation();
    }
  }
  Object* GetObject() const { return id_ ? ResolveHandle(id_, generation_) : nullptr; }
  std::uint32_t id() const { return id_; }
  std::uint32_t generation() const { return generation_; }
  void Reset() { id_ = generation_ = 0; }
  // Same target, alive or not.
  bool SameTarget(const HandleBase& o) const { return id_ == o.id_ && generation_ == o.generation_; }

 protected:
  std::uint32_t id_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
class Handle : public HandleBase {
 public:
  using Target = T;
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* o) : HandleBase(static_cast<const Object*>(o)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.Get())) {}

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Two handles are equal when they name the same live object, or are both none.
  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
};

}  // namespace engine
