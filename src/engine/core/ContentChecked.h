#pragma once
// A component whose fields can hold values it cannot work with (a road path miles long, say)
// checks them as soon as the content loader has read them, so that the error names the file and
// the JSON pointer instead of turning up later in a callback.

#include "engine/core/ContentError.h"

namespace engine {

class ContentChecked {
 public:
  virtual ~ContentChecked() = default;
  // Throws a ContentError whose pointer is relative to the component ("/points") and whose file
  // is empty; the loader puts the file and the component's own pointer in front.
  virtual void CheckContent() const = 0;
};

}  // namespace engine
