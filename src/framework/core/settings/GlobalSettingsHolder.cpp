/*
 * Gives the three settings accessors one shared way to load and keep an asset; they differ in
 * type, handle and asset name.
 */
#include "framework/core/settings/GlobalSettingsHolder.h"

#include "engine/world/Resources.h"

namespace Vandrel::Core {

namespace {
// The cache is taken by reference, so the result lands in the holder's static field.
template <class T>
T* Cached(engine::Handle<T>& cache, const char* name) {
  if (!cache) cache = engine::Resources::Load<T>(name);
  return cache.Get();
}
}  // namespace

Core::GlobalSettings* GlobalSettingsHolder::GlobalSettings() {
  return Cached(_globalSettings, "Global Settings");
}
Core::UISettings* GlobalSettingsHolder::UISettings() {
  return Cached(_uiSettings, "UI Settings");
}
Core::LevelSettings* GlobalSettingsHolder::LevelSettings() {
  return Cached(_levelSettings, "Level Settings");
}

}  // namespace Vandrel::Core
