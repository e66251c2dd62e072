#include "render/GlExtensions.h"

#include <cstring>

#include "render/Gl.h"

namespace render {

bool HasGlExtension(const char* name) {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!all) return false;
  // A whole word of the space-separated list: "GL_OES_depth24" is not "GL_OES_depth24_more".
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(all, name); at; at = std::strstr(at + 1, name))
    if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

}  // namespace render
