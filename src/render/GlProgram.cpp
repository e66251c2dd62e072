/*
 * Compiles and links a GL program in two steps, so that other work can go between them. Begin
 * issues the compiles and the link without asking for any result; Finish asks, throws with the
 * driver's log on failure and drops the shaders. Build runs both in turn. The GL calls need a
 * current context, in the destructor too.
 */
#include "render/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace render {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // With no log the buffer is still one zero byte, so the result is an empty string.
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

}  // namespace

GlProgram::~GlProgram() {
  // Non-zero only when Begin ran without Finish, which clears both entries.
  for (GLuint shader : shaders_)
    if (shader) glDeleteShader(shader);
  if (program_) glDeleteProgram(program_);
}

void GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                      const char* const* attributes, int attributeCount) {
  Begin(name, vertexSource, fragmentSource, attributes, attributeCount);
  Finish();
}

void GlProgram::Begin(const char* name, const char* vertexSource, const char* fragmentSource,
                      const char* const* attributes, int attributeCount) {
  name_ = name;
  const char* sources[2] = {vertexSource, fragmentSource};
  const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  program_ = glCreateProgram();
  for (int i = 0; i < 2; ++i) {
    shaders_[i] = glCreateShader(stages[i]);
    glShaderSource(shaders_[i], 1, &sources[i], nullptr);
    glCompileShader(shaders_[i]);
    glAttachShader(program_, shaders_[i]);
  }
  // Bindings take effect at the link, so they must precede it; attribute i gets location i.
  for (int i = 0; i < attributeCount; ++i)
    glBindAttribLocation(program_, static_cast<GLuint>(i), attributes[i]);
  glLinkProgram(program_);
}

void GlProgram::Finish() {
  // A stage that does not compile fails the link; only then are the stages asked, for the log.
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  std::string why;
  if (!linked) {
    for (int i = 0; i < 2 && why.empty(); ++i) {
      GLint compiled = 0;
      glGetShaderiv(shaders_[i], GL_COMPILE_STATUS, &compiled);
      if (!compiled)
        why = "the " + name_ + (i == 0 ? " vertex" : " fragment") +
              " shader does not compile: " + InfoLog(shaders_[i], false);
    }
    if (why.empty()) why = "the " + name_ + " program does not link: " + InfoLog(program_, true);
  }
  // Only now, as the logs above needed them. A linked program works on without its shader objects.
  for (GLuint& shader : shaders_) {
    glDeleteShader(shader);
    shader = 0;
  }
  if (!linked) {
    glDeleteProgram(program_);
    // Zeroed before the throw, so the destructor does not delete it again.
    program_ = 0;
    throw std::runtime_error(why);
  }
}

// Call after Finish: locations exist only in a linked program. A name that is not an active
// uniform gives -1.
GLint GlProgram::Uniform(const char* uniformName) const {
  return glGetUniformLocation(program_, uniformName);
}

}  // namespace render
