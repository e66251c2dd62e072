/*
 * Finds the two instanced drawing functions for the current GL context and returns them as
 * pointers, with a flag for a software renderer. The browser build enables the WebGL extension and
 * points at local wrappers. Elsewhere the core names are tried first, then EXT, then ANGLE, until
 * one lookup fills both pointers.
 */
#include "render/Instancing.h"

#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#include <emscripten/html5.h>
#define GL_GLEXT_PROTOTYPES
#include <GLES2/gl2ext.h>
#else
#include <EGL/egl.h>
#endif

#include "render/GlExtensions.h"

namespace render {

namespace {

#ifdef __EMSCRIPTEN__
void Divisor(GLuint index, GLuint divisor) {
  glVertexAttribDivisorANGLE(index, divisor);
}
void DrawInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
  glDrawElementsInstancedANGLE(mode, count, type, indices, instances);
}
#else
// "OpenGL ES 3.2 Mesa ...": instancing is core from 3.0 on.
bool IsEs3OrLater() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* prefix = "OpenGL ES ";
  // A null version or another prefix counts as not ES 3, which leaves only the extension lookups.
  if (!version || std::strncmp(version, prefix, std::strlen(prefix)) != 0) return false;
  // atoi stops at the first non-digit, so "3.2 Mesa" gives 3.
  return std::atoi(version + std::strlen(prefix)) >= 3;
}

InstancedArrays Lookup(const std::string& suffix) {
  InstancedArrays found;
  found.vertexAttribDivisor = reinterpret_cast<decltype(found.vertexAttribDivisor)>(
      eglGetProcAddress(("glVertexAttribDivisor" + suffix).c_str()));
  found.drawElementsInstanced = reinterpret_cast<decltype(found.drawElementsInstanced)>(
      eglGetProcAddress(("glDrawElementsInstanced" + suffix).c_str()));
  return found;
}
#endif

}  // namespace

InstancedArrays FindInstancedArrays() {
#ifdef __EMSCRIPTEN__
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  // The extension has to be enabled on this context before the wrappers' ANGLE calls are valid.
  if (context == 0 || !emscripten_webgl_enable_extension(context, "ANGLE_instanced_arrays")) return {};
  InstancedArrays found{&Divisor, &DrawInstanced};
  // A browser names its real renderer only through this extension.
  found.slow = EM_ASM_INT({
                 var gl = GLctx;
                 if (!gl) return 0;
                 var info = gl.getExtension('WEBGL_debug_renderer_info');
                 var name =
                     info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
                 return String(name).indexOf('SwiftShader') >= 0 ? 1 : 0;
               }) != 0;
  return found;
#else
  InstancedArrays found;
  if (IsEs3OrLater()) found = Lookup("");
  // The extension is checked first because eglGetProcAddress may return a non-null pointer for a
  // function the context does not support.
  if (!found.available() && HasGlExtension("GL_EXT_instanced_arrays")) found = Lookup("EXT");
  if (!found.available() && HasGlExtension("GL_ANGLE_instanced_arrays")) found = Lookup("ANGLE");
  // Drops a lone pointer, so the caller gets both or neither.
  if (!found.available()) return {};
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  found.slow = renderer && std::strstr(renderer, "SwiftShader");
  return found;
#endif
}

}  // namespace render
