#pragma once
// The base of everything a handle can point at: scene objects, components and loaded assets.

#include <cstdint>
#include <string>

namespace engine {

class ObjectRegistry;

class Object {
 public:
  Object() = default;
  // A copy is a new object: it gets its own identity when registered.
  Object(const Object& other) : name(other.name) {}
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::string name;

  // Identity in the world's registry; 0 is none.
  std::uint32_t id() const { return id_; }
  std::uint32_t generation() const { return generation_; }
  // False once the object has been destroyed, even if its memory is still held until the frame ends.
  bool alive() const { return id_ != 0; }

 private:
  friend class ObjectRegistry;
  std::uint32_t id_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
