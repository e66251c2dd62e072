#pragma once
// Instanced arrays, where the device has them: core in OpenGL ES 3, GL_EXT_instanced_arrays or
// GL_ANGLE_instanced_arrays on an ES 2 device, ANGLE_instanced_arrays on WebGL 1 (asked for here,
// since the page does not ask the browser for every extension).

#include "render/Gl.h"

namespace render {

struct InstancedArrays {
  void (*vertexAttribDivisor)(GLuint index, GLuint divisor) = nullptr;
  void (*drawElementsInstanced)(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                GLsizei instances) = nullptr;
  bool available() const { return vertexAttribDivisor && drawElementsInstanced; }
  // The device draws each instance as a draw of its own (SwiftShader, the software WebGL of a
  // browser without a usable GPU: its GPU process took 4 to 5 times the CPU time a frame with
  // instanced arrays than with the same shapes in uniform slots): better not used.
  bool slow = false;
};

// The current context's; empty where it has none. Needs a current context.
InstancedArrays FindInstancedArrays();

}  // namespace render
