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
  // Build in two halves: Begin hands the sources to the driver and asks for the link without
  // waiting; Finish waits for it and throws as Build does. A browser compiles in another process,
  // so what runs between the two (the other programs' Begin, the font) overlaps the compile
  // instead of waiting for each stage's answer in turn.
  void Begin(const char* name, const char* vertexSource, const char* fragmentSource,
             const char* const* attributes, int attributeCount);
  void Finish();
  GLint Uniform(const char* uniformName) const;
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
  GLuint shaders_[2] = {0, 0};  // vertex, fragment: kept from Begin to Finish for their logs
  std::string name_;
};

}  // namespace render
