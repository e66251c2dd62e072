#include "app/desktop/DisplayLoss.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app/session/ExitStatus.h"

namespace desktop {

namespace {

constexpr const char* kLine =
    "mergemarch: the display went away, so the window closed; the progress is kept\n";

// Xlib's handler must not return: it is called with the connection already broken. Nothing of the
// game runs after it, and the frame that was under way is not stored, as a kill would leave it.
int OnDisplayLost(void* /*display*/) {
  const ssize_t written = write(STDERR_FILENO, kLine, std::strlen(kLine));
  (void)written;
  _exit(headless::kDisplayLost);
}

}  // namespace

void ExitOnDisplayLoss() {
  // A write to the dead server's socket would otherwise end the game by SIGPIPE (status 141) before
  // Xlib notices the broken connection and calls the handler below; ignored, the write fails instead.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // SDL loads Xlib itself when it talks to an X server; a window on another driver has none.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(&OnDisplayLost);
  dlclose(x11);
}

}  // namespace desktop
