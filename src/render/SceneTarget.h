#pragma once
// The 3D scene drawn at fewer pixels than the screen has, for a screen of many: a phone at a
// pixel ratio of 3 fills 2.25 times the pixels of 2 for little to see in a scene of flat colours.
// The scene goes into a framebuffer of its own (a colour texture and a depth buffer), which is
// then stretched over the screen with linear filtering; the canvas UI is drawn over it at the
// screen's own pixels, so text and buttons stay sharp. Where the budget allows the screen's size
// nothing of this is made and the scene is drawn straight to the screen.

#include "render/Gl.h"
#include "render/GlProgram.h"

namespace render {

// How many pixels the scene may fill; 0 is no limit. The front end that knows the device's pixel
// ratio sets it; the window and the pictures leave it off.
struct SceneBudget {
  double pixelRatio = 1;  // the framebuffer's pixels per CSS pixel (the device's ratio)
  double mostRatio = 0;   // the scene's pixels per CSS pixel, at most
  double mostPixels = 0;  // the scene's pixels, at most
};

// The page's: the scene at a pixel ratio of 2 at most and at most 1.7 million pixels, whichever
// is fewer. A ratio of 2 already makes an edge finer than a phone's eye tells apart in a scene
// of flat colours; at 3 it fills 2.25 times the pixels for that. The count catches the screens
// that have many pixels at 2 or less (a tablet's 1536 x 2048, a large monitor's window), and is
// set just above the largest phones' at 2 (860 x 1864 is 1.60 million, 880 x 1912 1.68), so
// that no phone at 2 loses a pixel.
inline SceneBudget PageBudget(double pixelRatio) {
  return {pixelRatio, 2, 1.7e6};
}

struct SceneSize {
  int width = 0, height = 0;
  bool operator==(const SceneSize&) const = default;
};

// The scene's size on a screen of `width` x `height` framebuffer pixels: the screen's own where
// the budget allows it, else the screen scaled down evenly by the tighter of the two limits.
SceneSize SceneSizeFor(int width, int height, const SceneBudget& budget);

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Binds the scene's framebuffer at this size, made on first use and remade when the size
  // changes (a resize, not a frame). False, with nothing bound, where the device cannot make
  // one: the scene is then drawn straight to the screen.
  bool Bind(int width, int height);
  // Stretches the scene's pixels over the bound framebuffer's viewport, linearly filtered,
  // replacing what is there.
  void Composite();

 private:
  void Release();
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, quad_ = 0;
  GlProgram program_;
  GLint uScene_ = -1;
  int width_ = 0, height_ = 0;
  bool failed_ = false;  // the device made no complete framebuffer: not tried again
};

}  // namespace render
