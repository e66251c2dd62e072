#pragma once
// A component whose fields can hold values it cannot work with (a road path miles long, say)
// checks them as soon as the content loader has read them, so that the error names the file and
// the JSON pointer instead of turning up later in a callback.

#include <initializer_list>
#include <string>

#include "engine/core/ContentError.h"

namespace engine {

// How far from its parent content may place an object or a collider, and how large it may size
// one, in world units. The game's world is about 30 units across and its camera sees 1000 deep;
// out at 10^4 a float still resolves a thousandth of a unit. Far beyond, the casts a tap and a
// sensor rely on lose their precision (at 2^31 a float's step is 256 units, and a slot collider
// that deep no longer takes a tap) while nothing in the game gains.
inline constexpr float kContentExtent = 10000;

// Throws a ContentError at `pointer` (at "/i" under it for the i-th of several values) unless
// each value is within -limit..limit (or 0..limit when `positive`); `what` names them ("a size").
void CheckExtent(std::initializer_list<float> values, float limit, bool positive, const std::string& pointer,
                 const char* what);

class ContentChecked {
 public:
  virtual ~ContentChecked() = default;
  // Throws a ContentError whose pointer is relative to the component ("/points") and whose file
  // is empty; the loader puts the file and the component's own pointer in front.
  virtual void CheckContent() const = 0;
};

}  // namespace engine
