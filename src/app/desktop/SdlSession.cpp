/*
 * Starts SDL's subsystems in the constructor and shuts them down in the destructor, so the object
 * must outlive every use of SDL made during the run.
 */
#include "app/desktop/SdlSession.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>

namespace desktop {

SdlSession::SdlSession(bool withAudio) {
  // A touch also arrives as a mouse event; the front end reads the touch itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    throw std::runtime_error(std::string("SDL cannot start its video: ") + SDL_GetError());
  // Failing to start audio throws nothing: the session goes on without sound and hasAudio() is
  // false.
  audio_ = withAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

std::string SdlSession::videoDriver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

bool SdlSession::showsWindows() const {
  const std::string driver = videoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen && *chosen;
}

}  // namespace desktop
