#pragma once
// Content loading in the names the game code uses.

#include <string_view>
#include <vector>

#include "engine/content/AssetStore.h"
#include "engine/world/World.h"

namespace engine::Resources {

// The data asset of that name and class, or none.
template <class T>
T* Load(std::string_view name) {
  return dynamic_cast<T*>(World::Current().assets().Load(name));
}

// Every data asset of class T directly inside the folder, in file-name order.
template <class T>
std::vector<T*> LoadAll(std::string_view folder) {
  std::vector<T*> out;
  for (Asset* a : World::Current().assets().LoadAll(folder))
    if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
  return out;
}

inline GameObject* LoadTemplate(std::string_view name) {
  return World::Current().assets().LoadTemplate(name);
}

}  // namespace engine::Resources
