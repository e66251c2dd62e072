#pragma once
// An SDL window with an OpenGL ES 2.0 context current on it.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace desktop {

class GlWindow {
 public:
  struct Config {
    std::string title = "Merge March";
    int width = 540, height = 1170;
    bool visible = true;
    bool resizable = true;
  };

  // Throws std::runtime_error with SDL's message when no window or GLES 2 context can be had.
  explicit GlWindow(const Config& config);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  // Whether the swap waits for the display; false when the driver refuses.
  bool SetVSync(bool on);
  // The display's refresh rate in hertz, 0 when unknown.
  int RefreshRate() const;
  void Swap();
  std::uint32_t id() const;
  std::string renderer() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace desktop
