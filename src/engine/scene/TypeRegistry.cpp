/*
 * Keeps component classes, asset classes and per-class methods in ordered maps and looks them up
 * by name or type. Registration fills the maps, and the Find functions return pointers into them,
 * or null when nothing matches. A component or asset name claimed by two different classes throws,
 * while a repeated method name is ignored.
 */
#include "engine/scene/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {

std::string ReadableClassName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence the free below. On failure it returns
  // null, which free accepts, and the raw name is used.
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return out;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::AddComponentType(ComponentType t) {
  auto it = components_.find(t.name);
  if (it != components_.end()) {
    if (it->second.type == t.type) return;  // registering twice is harmless
    throw std::logic_error("two component classes registered as \"" + t.name + "\"");
  }
  // Has to come before t is moved from. A class registered under a second name keeps its first one
  // here, so lookup by type finds the first entry.
  componentNames_.emplace(t.type, t.name);
  components_.emplace(t.name, std::move(t));
}

void TypeRegistry::AddAssetType(AssetType t) {
  auto it = assets_.find(t.name);
  if (it != assets_.end()) {
    if (it->second.type == t.type) return;
    throw std::logic_error("two asset classes registered as \"" + t.name + "\"");
  }
  assets_.emplace(t.name, std::move(t));
}

void TypeRegistry::AddMethodInfo(MethodInfo m) {
  auto& byName = methods_[m.owner];
  // The first stays: events already wired point at it.
  if (byName.contains(m.name)) return;
  std::string key = m.name;
  byName.emplace(std::move(key), std::move(m));
}

const MethodInfo* TypeRegistry::FindMethod(std::type_index owner, std::string_view name) const {
  auto forClass = methods_.find(owner);
  if (forClass == methods_.end()) return nullptr;
  auto it = forClass->second.find(name);
  return it == forClass->second.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
  auto it = componentNames_.find(type);
  return it == componentNames_.end() ? nullptr : FindComponent(it->second);
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : &it->second;
}

}  // namespace engine
