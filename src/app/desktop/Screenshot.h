#pragma once
// The bound framebuffer as a PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// RGB rows of the bound framebuffer, the top row first (GL reads the bottom row first).
std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace desktop
