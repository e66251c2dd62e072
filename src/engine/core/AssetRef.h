#pragma once
// A data asset named by its content name and read from its file only when first asked for, so
// that a list of many (the campaign's levels) costs a name each when it is loaded, and each file is
// parsed when the game needs it. The content reader still checks at once that the file exists; a
// file that does not parse is a ContentError naming it and the field, thrown by Get.

#include <string>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

class AssetRefBase {
 public:
  AssetRefBase() = default;
  explicit AssetRefBase(std::string name) : name_(std::move(name)) {}

  // The content name ("Levels/Level 1"); empty for none.
  const std::string& name() const { return name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    loaded_.Reset();
  }
  // Whether the asset has been read (and is still loaded).
  bool loaded() const { return loaded_.GetObject() != nullptr; }

 protected:
  // The asset, read now when it was not; none for an empty name. A ContentError when the file is
  // missing or bad, or holds another kind of asset (`fit` gives none).
  Object* Resolve(Object* (*fit)(Object*)) const;

 private:
  std::string name_;
  mutable HandleBase loaded_;
};

template <class T>
class AssetRef : public AssetRefBase {
 public:
  using Target = T;
  using AssetRefBase::AssetRefBase;

  T* Get() const { return static_cast<T*>(Resolve(&Fit)); }
  T* operator->() const { return Get(); }
  // Reads the asset, as Get does.
  explicit operator bool() const { return Get() != nullptr; }

 private:
  static Object* Fit(Object* o) { return dynamic_cast<T*>(o); }
};

}  // namespace engine
