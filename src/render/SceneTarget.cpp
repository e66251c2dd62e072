#include "render/SceneTarget.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/GlExtensions.h"

namespace render {

namespace {

constexpr const char* kCompositeVertex = R"(
attribute vec2 aCorner;
varying vec2 vUv;
void main() {
  vUv = aCorner;
  gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kCompositeFragment = R"(
precision mediump float;
uniform sampler2D uScene;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(uScene, vUv); }
)";
constexpr const char* kCompositeAttributes[] = {"aCorner"};

// GLES2 extension and WebGL 1 names, not in the core header.
#ifdef __EMSCRIPTEN__
constexpr GLenum kDepthStencil = 0x84F9;            // WebGL 1's DEPTH_STENCIL
constexpr GLenum kDepthStencilAttachment = 0x821A;  // WebGL 1's DEPTH_STENCIL_ATTACHMENT
#else
constexpr GLenum kDepth24 = 0x81A6;  // GL_DEPTH_COMPONENT24_OES
#endif

}  // namespace

SceneSize SceneSizeFor(int width, int height, const SceneBudget& budget) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  double scale = 1;
  if (budget.mostRatio > 0 && budget.pixelRatio > budget.mostRatio)
    scale = budget.mostRatio / budget.pixelRatio;
  const double pixels = static_cast<double>(width) * height;
  if (budget.mostPixels > 0 && pixels * scale * scale > budget.mostPixels)
    scale = std::sqrt(budget.mostPixels / pixels);
  if (scale >= 1) return {width, height};
  // Rounded down, so the budget holds (a hair over, so that two thirds of 1080 is 720); never
  // under a pixel.
  const auto scaled = [scale](int size) { return std::max(1, static_cast<int>(size * scale + 1e-9)); };
  return {scaled(width), scaled(height)};
}

SceneTarget::~SceneTarget() {
  Release();
  if (quad_) glDeleteBuffers(1, &quad_);
}

void SceneTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::Bind(int width, int height) {
  if (failed_) return false;
  if (framebuffer_ && width == width_ && height == height_) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
  }
  if (!quad_) {
    program_.Build("composite", kCompositeVertex, kCompositeFragment, kCompositeAttributes, 1);
    uScene_ = program_.Uniform("uScene");
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  }
  Release();
  // A size that is no power of two: clamped at the edges and without mipmaps, as GLES2 asks.
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  // A depth of 24 bits, as the screen's has: with the near plane at 0.3, 16 bits leave steps of
  // about 0.05 units at the board, 30 units away, where the road's rims lie over the ground. WebGL 1
  // has it as depth with stencil.
#ifdef __EMSCRIPTEN__
  glRenderbufferStorage(GL_RENDERBUFFER, kDepthStencil, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, kDepthStencilAttachment, GL_RENDERBUFFER, depth_);
#else
  glRenderbufferStorage(GL_RENDERBUFFER, HasGlExtension("GL_OES_depth24") ? kDepth24 : GL_DEPTH_COMPONENT16,
                        width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
#endif
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Release();
    failed_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void SceneTarget::Composite() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_.id());
  glUniform1i(uScene_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace render
