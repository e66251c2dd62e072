#pragma once
// A PNG read back for checking, with screen points (origin bottom left, y up) mapped to its rows.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace desktop_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class PngImage {
 public:
  // Empty (width 0) when the file cannot be read as a PNG.
  explicit PngImage(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel holding the screen point.
  Rgb At(float screenX, float screenY) const;
  // Pixels inside the screen rectangle within `tolerance` of `c` on every channel.
  int CountNear(float x0, float y0, float x1, float y1, const engine::Color& c, int tolerance) const;
  // The part of the picture from (x, y) (screen pixels, bottom left) of that size.
  PngImage Cut(int x, int y, int width, int height) const;

 private:
  PngImage() = default;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

inline int Channel(float v) {
  return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255));
}

inline bool Near(const Rgb& p, const engine::Color& c, int tolerance) {
  return std::abs(p.r - Channel(c.r)) <= tolerance && std::abs(p.g - Channel(c.g)) <= tolerance &&
         std::abs(p.b - Channel(c.b)) <= tolerance;
}

}  // namespace desktop_test
