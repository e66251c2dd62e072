#pragma once
// A click event: ordered parameterless listeners. Content wires listeners by name (a component of
// an object and one of its registered operations, with an integer argument where the operation
// takes one); code adds its own with AddListener. Invoke calls the wired ones, then the added ones.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {

struct MethodInfo;

struct PersistentCall {
  Handle<Component> target;
  std::string method;
  std::int32_t argument = 0;
  // Found through the type registry when wired; when none, Invoke looks `method` up on the
  // target's class.
  const MethodInfo* resolved = nullptr;
  // For an operation that takes an object (a button, say): that object, by handle.
  HandleBase objectArgument;
};

class Event {
 public:
  std::vector<PersistentCall> persistentCalls;

  Event() = default;
  // A copy (as Instantiate makes) takes the wired calls only: an added listener captures the state
  // of whoever added it, which is not the copy's.
  Event(const Event& other) : persistentCalls(other.persistentCalls) {}
  Event& operator=(const Event& other) {
    if (this != &other) {
      persistentCalls = other.persistentCalls;
      listeners_.clear();
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return persistentCalls.size() + listeners_.size(); }

  // The wired calls in order, then the added listeners in order. A wired call whose target has
  // been destroyed is skipped. Calls added or removed meanwhile count from the next Invoke on. An
  // error thrown by a listener is reported to the world's log and the rest still run.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
