#pragma once
// The component and asset classes that content files may name. Each layer registers its own
// classes once, explicitly, before content is loaded.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
};

struct AssetType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Asset>()> create;
};

// A named operation of a component class that content can wire to an event. `call` passes the
// content's integer argument, ignored by an operation that takes none.
struct MethodInfo {
  std::string name;
  std::type_index owner;
  bool takesArgument;
  std::function<void(Component&, std::int32_t, Object*)> call;
  bool argumentIsBool = false;  // content gives it as 0 or 1
  // For an operation taking an object: what the content's object path must name, made to fit,
  // and the class it must carry, for messages.
  Object* (*objectFit)(Object* candidate) = nullptr;
  const std::type_info* objectType = nullptr;
};

// The C++ name of a class as written ("Vandrel::Core::GameBrain"), for messages.
std::string ReadableClassName(const std::type_info& type);

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <class T>
  void AddComponent(std::string name) {
    AddComponentType(ComponentType{std::move(name), std::type_index(typeid(T)),
                                   [] {
                                     auto c = std::make_unique<T>();
                                     c->SetFrameCallbacks(Component::FrameCallbacksOf<T>());
                                     return c;
                                   },
                                   [](const Component& c) {
                                     auto copy = std::make_unique<T>(static_cast<const T&>(c));
                                     copy->SetFrameCallbacks(Component::FrameCallbacksOf<T>());
                                     return copy;
                                   }});
  }
  template <class T>
  void AddAsset(std::string name) {
    AddAssetType(
        AssetType{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); }});
  }

  // Operations content may wire to events: `void()`, `void(std::int32_t)` or `void(bool)` members.
  // Registering a name again for the same class keeps the first.
  template <class T>
  void AddMethod(std::string name, void (T::*member)()) {
    AddMethodInfo(MakeMethod<T>(std::move(name), false, false,
                                [member](T& t, std::int32_t, Object*) { (t.*member)(); }));
  }
  template <class T>
  void AddMethod(std::string name, void (T::*member)(std::int32_t)) {
    AddMethodInfo(MakeMethod<T>(std::move(name), true, false,
                                [member](T& t, std::int32_t a, Object*) { (t.*member)(a); }));
  }
  template <class T>
  void AddMethod(std::string name, void (T::*member)(bool)) {
    AddMethodInfo(MakeMethod<T>(std::move(name), true, true,
                                [member](T& t, std::int32_t a, Object*) { (t.*member)(a != 0); }));
  }
  // An operation taking a component of the scene (U: Button, say); content names its object.
  template <class T, class U>
  requires std::is_base_of_v<Component, U>
  void AddMethod(std::string name, void (T::*member)(U*)) {
    MethodInfo m = MakeMethod<T>(std::move(name), true, false, [member](T& t, std::int32_t, Object* o) {
      (t.*member)(dynamic_cast<U*>(o));
    });
    m.objectFit = [](Object* candidate) -> Object* {
      if (auto* go = dynamic_cast<GameObject*>(candidate)) return go->GetComponent<U>();
      return dynamic_cast<U*>(candidate);
    };
    m.objectType = &typeid(U);
    AddMethodInfo(std::move(m));
  }

  // The operation registered under that name for exactly that class, or none.
  const MethodInfo* FindMethod(std::type_index owner, std::string_view name) const;

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  const AssetType* FindAsset(std::string_view name) const;

 private:
  template <class T, class F>
  static MethodInfo MakeMethod(std::string name, bool takesArgument, bool isBool, F f) {
    return MethodInfo{std::move(name), std::type_index(typeid(T)), takesArgument,
                      [f](Component& c, std::int32_t a, Object* o) {
                        // Checked, since a call built by hand may name a class the target is not.
                        if (auto* t = dynamic_cast<T*>(&c)) f(*t, a, o);
                      },
                      isBool};
  }
  void AddComponentType(ComponentType t);
  void AddAssetType(AssetType t);
  void AddMethodInfo(MethodInfo m);
  std::map<std::string, ComponentType, std::less<>> components_;
  std::map<std::type_index, std::string> componentNames_;
  std::map<std::string, AssetType, std::less<>> assets_;
  // A map's nodes stay put, so wired events may keep pointers to these.
  std::map<std::type_index, std::map<std::string, MethodInfo, std::less<>>> methods_;
};

}  // namespace engine
