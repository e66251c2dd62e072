/*
 * Range check for content values that reports the first one out of bounds.
 */
#include "engine/core/ContentChecked.h"

#include <cmath>
#include <cstdio>

namespace engine {

void CheckExtent(std::initializer_list<float> values, float limit, bool positive, const std::string& pointer,
                 const char* what) {
  std::size_t i = 0;
  for (const float v : values) {
    // NaN fails every comparison, hence the separate finite test. For a scale of 1, 20000, 1 the
    // error points at "/scale/1".
    if (!std::isfinite(v) || v > limit || v < (positive ? 0 : -limit)) {
      char text[160];
      std::snprintf(text, sizeof text, "%s is %g, outside %g to %g", what, static_cast<double>(v),
                    positive ? 0.0 : -static_cast<double>(limit), static_cast<double>(limit));
      throw ContentError("", values.size() > 1 ? pointer + "/" + std::to_string(i) : pointer, text);
    }
    ++i;
  }
}

}  // namespace engine
