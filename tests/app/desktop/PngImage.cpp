/*
 * Decodes a PNG into a packed array of three bytes per pixel, top row first, and answers questions
 * asked in screen points, whose y grows upwards. At does the flip between the two, and CountNear
 * reads through it. Cut does its own flip and copies whole row spans into a new picture.
 */
#include "PngImage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>

namespace desktop_test {

PngImage::PngImage(const std::string& path) {
  int channels = 0;
  // The final 3 makes the decoder deliver three channels whatever the file holds, which the fixed
  // stride of 3 elsewhere relies on.
  unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels, 3);
  if (!data) {
    width_ = height_ = 0;
    return;
  }
  rgb_.assign(data, data + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  stbi_image_free(data);
}

Rgb PngImage::At(float screenX, float screenY) const {
  const int x = std::clamp(static_cast<int>(std::floor(screenX)), 0, width_ - 1);
  // In a picture 10 high, screenY 0.5 gives row 9 and 9.5 gives row 0; points outside take the
  // nearest edge pixel.
  const int row = std::clamp(height_ - 1 - static_cast<int>(std::floor(screenY)), 0, height_ - 1);
  const std::size_t i =
      (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

int PngImage::CountNear(float x0, float y0, float x1, float y1, const engine::Color& c, int tolerance) const {
  int count = 0;
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      // Skipped here because At would clamp, counting edge pixels repeatedly.
      if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
      if (Near(At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), c, tolerance)) ++count;
    }
  return count;
}

PngImage PngImage::Cut(int x, int y, int width, int height) const {
  PngImage cut;
  // With width_ 10, x 7 and width 5, the cut is 3 wide.
  cut.width_ = std::clamp(width, 0, width_ - std::clamp(x, 0, width_));
  cut.height_ = std::clamp(height, 0, height_ - std::clamp(y, 0, height_));
  cut.rgb_.reserve(static_cast<std::size_t>(cut.width_) * static_cast<std::size_t>(cut.height_) * 3);
  // Rows run from the top: the cut's top row is the picture's row height - (y + cut height).
  const int top = height_ - (y + cut.height_);
  // With height_ 10, y 2 and a cut 3 high, top is 5: rows 5 to 7, screen rows 4 down to 2.
  for (int row = 0; row < cut.height_; ++row) {
    const std::size_t from = (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)) *
                             3;
    cut.rgb_.insert(
        cut.rgb_.end(), rgb_.begin() + static_cast<std::ptrdiff_t>(from),
        rgb_.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(cut.width_) * 3));
  }
  return cut;
}

}  // namespace desktop_test
