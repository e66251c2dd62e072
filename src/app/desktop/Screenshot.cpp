#include "app/desktop/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "render/Gl.h"

namespace desktop {

std::vector<std::uint8_t> ReadFramebuffer(int width, int height) {
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  // GLES 2 promises RGBA bytes for any colour buffer; the alpha is dropped afterwards.
  std::vector<std::uint8_t> rgba(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* from = rgba.data() + (h - 1 - y) * w * 4;
    std::uint8_t* to = rgb.data() + y * w * 3;
    for (std::size_t x = 0; x < w; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
  }
  return rgb;
}

// Encoded in memory and written by us: stb's own file writer does not check its writes, so a full
// disk would leave a cut picture and report success.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  std::vector<char> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<char>*>(context);
    out->insert(out->end(), static_cast<char*>(data), static_cast<char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3))
    throw std::runtime_error("cannot encode the screenshot " + path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write the screenshot " + path);
}

}  // namespace desktop
