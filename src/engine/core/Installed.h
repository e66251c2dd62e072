#pragma once
// A service of the running world that a lower room reaches through a type of its own (the log
// sink, the screen, the scene host), never through the world: the world installs its own while it
// lives, and only one world runs at a time.

#include <stdexcept>

namespace engine {

template <class T>
class Installed {
 public:
  // None outside a world.
  static T* Get() { return current_; }
  static T& Ref() {
    if (!current_) throw std::logic_error("no world is running");
    return *current_;
  }
  static void Set(T* service) { current_ = service; }

 private:
  static inline T* current_ = nullptr;
};

}  // namespace engine
