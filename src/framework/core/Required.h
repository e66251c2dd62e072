#pragma once
// The framework takes its managers for granted; a scene without one is a content fault, reported
// by name instead of followed into a null pointer.

#include <stdexcept>
#include <string>

namespace Vandrel::Core {

template <class T>
T& Required(T* manager, const char* className) {
  if (!manager) throw std::runtime_error(std::string("[") + className + "] is missing from the scene");
  return *manager;
}

}  // namespace Vandrel::Core
