#include "app/desktop/GlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <stdexcept>

#include "render/Gl.h"

namespace desktop {

namespace {
// SDL unloads the GL driver when it quits, and whatever the driver still held becomes unreachable
// memory of unnamed code, which the leak checker of a sanitized build reports as ours. Keeping every
// library loaded until the process ends (as it would be at exit anyway) keeps those reachable.
int KeepLoaded(dl_phdr_info* info, std::size_t, void*) {
  if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY);
  return 0;
}
}  // namespace

GlWindow::GlWindow(const Config& config) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) throw std::runtime_error(std::string("SDL cannot open a window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error("SDL cannot make an OpenGL ES 2.0 context: " + error);
  }
  SDL_GL_MakeCurrent(window_, context_);
  dl_iterate_phdr(&KeepLoaded, nullptr);
}

GlWindow::~GlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

void GlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

bool GlWindow::SetVSync(bool on) {
  return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

int GlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

std::uint32_t GlWindow::id() const {
  return SDL_GetWindowID(window_);
}

std::string GlWindow::renderer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace desktop
