#pragma once
// A linked GLSL ES 1.00 program: what OpenGL ES 2.0 and WebGL 1 both compile.

#include <string>

#include "render/Gl.h"

namespace render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links, binding each attribute name to its index in order. Throws
  // std::runtime_error with the driver's log when a stage fails.
  void Build(const char* name, const char* vertexSource, const char* fragmentSource,
             const char* const* attributes, int attributeCount);
  GLint Uniform(const char* uniformName) const;
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
  std::string name_;
};

}  // namespace render
