#pragma once
// Where objects live: the identities a handle resolves and the content assets a reference loads by
// name. The world implements it and installs itself (see Installed.h).

#include <cstdint>
#include <string_view>

namespace engine {

class Asset;
class Object;

class ObjectHome {
 public:
  virtual void Register(Object& o) = 0;
  virtual void Unregister(Object& o) = 0;
  virtual Object* Resolve(std::uint32_t id, std::uint32_t generation) const = 0;
  // The data asset of that content name, read now when it was not; none when there is no such file.
  virtual Asset* LoadAsset(std::string_view name) = 0;

 protected:
  ~ObjectHome() = default;
};

}  // namespace engine
