/*
 * Keeps records of factories that build components and assets whose C++ class is known only at run
 * time. The Add templates capture the class in lambdas while it is still a template argument, and
 * the Find calls give back the record that holds them.
 */
#pragma once
// The component and asset classes that content files may name. Each layer registers its own
// classes once, explicitly, before content is loaded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Asset.h"
#include "platform/Component.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  // The argument's dynamic type must be exactly `type`: the downcast inside is unchecked, and an
  // object of a derived class would lose its derived part.
  std::function<std::unique_ptr<Component>(const Component&)> clone;
};

struct AssetType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Asset>()> create;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // T needs both a default and a copy constructor, or the lambdas don't compile.
  template <class T>
  void AddComponent(std::string name) {
    AddComponentType(ComponentType{
        std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
        [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); }});
  }
  template <class T>
  void AddAsset(std::string name) {
    AddAssetType(AssetType{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); }});
  }

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  const AssetType* FindAsset(std::string_view name) const;

 private:
  void AddComponentType(ComponentType t);
  void AddAssetType(AssetType t);
  // The transparent std::less<> allows a search by string_view without building a std::string.
  std::map<std::string, ComponentType, std::less<>> components_;
  std::map<std::type_index, std::string> componentNames_;
  std::map<std::string, AssetType, std::less<>> assets_;
};

}  // namespace engine
