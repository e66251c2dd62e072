#pragma once
// Field reflection. A component, asset or record lists its fields once:
//
//   void Fields(FieldVisitor& f) override { f("moneyValue", moneyValue); f("levelTexts", levelTexts); }
//
// and every visitor walks them: the content reader fills them from JSON, Instantiate remaps the
// references inside a copied hierarchy (event targets too), the runner's snapshot reads them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/ClickEvent.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The names of an enumeration's members, for reading them by name. Specialise for each enum:
//   template <> struct EnumNames<Enum_LevelType> { static constexpr EnumMember members[] = {...}; };
struct EnumMember {
  const char* name;
  std::int32_t value;
};
template <class E>
struct EnumNames {
  static constexpr std::span<const EnumMember> members{};
};

// What a reference field accepts: given a scene object, template or asset that the content
// names, the target of the field's class, or none when it does not fit.
struct RefKind {
  const char* typeName;
  Object* (*fit)(Object* candidate);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // `name` is null for the current element of a list.
  virtual void Int(const char* name, std::int32_t& v) = 0;
  virtual void Float(const char* name, float& v) = 0;
  // A number kept to a double's precision, where content feeds arithmetic that must come out as
  // the content tool's did. A visitor with no double of its own visits it as a float and leaves the
  // value alone unless it changes that float.
  virtual void Double(const char* name, double& v) {
    float f = static_cast<float>(v);
    const float before = f;
    Float(name, f);
    if (f != before) v = f;
  }
  virtual void Bool(const char* name, bool& v) = 0;
  virtual void String(const char* name, std::string& v) = 0;
  // A text that content may give as null (none). A visitor with no null of its own visits the text.
  virtual void NullableString(const char* name, std::optional<std::string>& v) {
    if (v) String(name, *v);
  }
  virtual void Vector2(const char* name, Vec2& v) = 0;
  virtual void Vector3(const char* name, Vec3& v) = 0;
  virtual void Rotation(const char* name, Quat& v) = 0;  // Euler degrees in content
  virtual void Colour(const char* name, Color& v) = 0;
  virtual void Enum(const char* name, std::int32_t& v, std::span<const EnumMember> members) = 0;
  virtual void Ref(const char* name, HandleBase& h, const RefKind& kind) = 0;
  // A data asset by name, read when first asked for (see AssetRef.h); only the content reader
  // has anything to do with it.
  virtual void AssetName(const char* name, AssetRefBase& ref) {
    (void)name;
    (void)ref;
  }
  // An event's wired calls (the listeners code adds are no field).
  virtual void EventField(const char* name, Event& e) = 0;
  // A nested record; false when the visitor has nothing for it.
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;
  // A list: the visitor may change `count` (a reader sets it to the content's length).
  virtual bool BeginList(const char* name, std::size_t& count) = 0;
  virtual void Element(std::size_t index) = 0;
  virtual void EndList() = 0;

  template <class T>
  void operator()(const char* name, T& value);
};

// A visitor that looks only at references, events and the records and lists holding them: every
// plain value is passed over.
class ReferenceVisitor : public FieldVisitor {
 public:
  void Int(const char*, std::int32_t&) override {}
  void Float(const char*, float&) override {}
  void Double(const char*, double&) override {}
  void Bool(const char*, bool&) override {}
  void String(const char*, std::string&) override {}
  void Vector2(const char*, Vec2&) override {}
  void Vector3(const char*, Vec3&) override {}
  void Rotation(const char*, Quat&) override {}
  void Colour(const char*, Color&) override {}
  void Enum(const char*, std::int32_t&, std::span<const EnumMember>) override {}
};

namespace fields_detail {

template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

template <class T>
Object* Fit(Object* candidate) {
  if (!candidate) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    if (auto* go = dynamic_cast<GameObject*>(candidate)) return go->GetComponent<T>();
    return dynamic_cast<T*>(candidate);
  } else {
    return dynamic_cast<T*>(candidate);
  }
}

template <class T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, GameObject>)
    return "scene object";
  else if constexpr (std::is_base_of_v<Component, T>)
    return "component";
  else
    return "asset";
}

}  // namespace fields_detail

template <class T>
void Visit(FieldVisitor& v, const char* name, T& value) {
  using namespace fields_detail;
  if constexpr (std::is_same_v<T, bool>) {
    v.Bool(name, value);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    v.Int(name, value);
  } else if constexpr (std::is_same_v<T, float>) {
    v.Float(name, value);
  } else if constexpr (std::is_same_v<T, double>) {
    v.Double(name, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    v.String(name, value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    v.NullableString(name, value);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    v.Vector2(name, value);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    v.Vector3(name, value);
  } else if constexpr (std::is_same_v<T, Quat>) {
    v.Rotation(name, value);
  } else if constexpr (std::is_same_v<T, Color>) {
    v.Colour(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(std::int32_t), "enumerations are 32-bit");
    std::int32_t raw = static_cast<std::int32_t>(value);
    v.Enum(name, raw, EnumNames<T>::members);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, Event>) {
    v.EventField(name, value);
  } else if constexpr (IsHandle<T>::value) {
    using Target = typename T::Target;
    static const RefKind kind{TypeName<Target>(), &Fit<Target>};
    v.Ref(name, value, kind);
  } else if constexpr (IsAssetRef<T>::value) {
    v.AssetName(name, value);
  } else if constexpr (IsVector<T>::value) {
    std::size_t count = value.size();
    if (!v.BeginList(name, count)) return;
    value.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      v.Element(i);
      Visit(v, nullptr, value[i]);
    }
    v.EndList();
  } else if constexpr (Record<T>) {
    if (!v.BeginRecord(name)) return;
    value.Fields(v);
    v.EndRecord();
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be reflected");
  }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  Visit(*this, name, value);
}

}  // namespace engine
