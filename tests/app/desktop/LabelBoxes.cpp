/*
 * Measures where the shown texts of a world land on the screen, by asking the renderer's own batch
 * code for each text's extent and fitted size. ShownLabels starts a walk at each root object, and
 * Visit goes down through the active children and adds one box per drawn text. Canvas texts are
 * measured in screen pixels, the others in their object's units and then projected through the
 * main camera. The sizes all come from the one font that TestFont holds.
 */
#include "LabelBoxes.h"

#include <algorithm>
#include <sstream>

#include "engine/physics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/hud/HoldText.h"
#include "render/Renderer.h"
#include "render/UiBatch.h"

namespace desktop_test {

namespace {

// The walk starts at the object itself, so a text on the canvas object counts as under it.
bool UnderCanvas(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform; t; t = t->parent())
    if (t->gameObject().GetComponent<engine::Canvas>()) return true;
  return false;
}

std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* t = o.transform.parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}

void Visit(const engine::GameObject& o, std::vector<LabelBox>& out) {
  // Returning here drops the whole subtree, as children of an inactive object are not shown
  // either.
  if (!o.activeInHierarchy()) return;
  const engine::Text* text = o.GetComponent<engine::Text>();
  if (text && text->enabled() && !text->text.empty() && text->color.a > 0) {
    const render::Font& font = TestFont();
    LabelBox l;
    l.name = PathOf(o);
    l.text = text->prefix + text->text;
    l.popup = o.GetComponent<HoldText>() != nullptr;
    l.color = text->color;
    const engine::RectTransform* rect = o.GetComponent<engine::RectTransform>();
    if (UnderCanvas(o)) {
      const engine::ScreenRect s = rect ? rect->ScreenRectangle() : engine::ScreenRect{};
      const float size = text->fontSize * (rect ? rect->CanvasScale() : 1);
      const render::UiRect box{s.x, s.y, s.x + s.width, s.y + s.height};
      const render::UiRect e = render::UiBatch::Extent(font, l.text, size, box);
      l.box = {e.x0, e.y0, e.width(), e.height()};
      // Fitted size over pixelHeight scales the font's baked metrics to the drawn size: at half of
      // pixelHeight, ascent minus descent is halved too.
      l.lineHeight = render::UiBatch::FittedSize(font, l.text, size, box) / font.pixelHeight() *
                     (font.ascent() - font.descent());
    } else if (const engine::Camera* camera = engine::Camera::main()) {
      l.inScene = true;
      // The text's block in its object's units, then its corners through the camera.
      render::UiRect local;
      if (rect) {
        const float w = rect->sizeDelta.x, h = rect->sizeDelta.y;
        // The pivot is a fraction of the size: anchored at 0 with pivot 0.5 and width 4, the block
        // runs from -2 to 2.
        local.x0 = rect->anchoredPosition.x - rect->pivot.x * w;
        local.y0 = rect->anchoredPosition.y - rect->pivot.y * h;
        local.x1 = local.x0 + w, local.y1 = local.y0 + h;
      }
      const render::UiRect e = render::UiBatch::Extent(font, l.text, text->fontSize, local);
      // The limits start inverted so that the first corner sets them. All four corners are needed,
      // since perspective can make any of them the outermost.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const auto& [x, y] : {std::pair{e.x0, e.y0}, {e.x1, e.y0}, {e.x0, e.y1}, {e.x1, e.y1}}) {
        const engine::Vec3 p = camera->WorldToScreenPoint(o.transform.TransformPoint({x, y, 0}));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      l.box = {x0, y0, x1 - x0, y1 - y0};
      // One line's height where the text lies, measured along the text's own up.
      const float line = render::UiBatch::FittedSize(font, l.text, text->fontSize, local) /
                         font.pixelHeight() * (font.ascent() - font.descent());
      const engine::Vec3 a =
          camera->WorldToScreenPoint(o.transform.TransformPoint({local.cx(), local.cy(), 0}));
      const engine::Vec3 b =
          camera->WorldToScreenPoint(o.transform.TransformPoint({local.cx(), local.cy() + line, 0}));
      // The distance counts both axes, so a line that runs slanted on the screen keeps its full
      // height.
      l.lineHeight = std::hypot(b.x - a.x, b.y - a.y);
    }
    out.push_back(l);
  }
  for (const engine::Transform* child : o.transform.children()) Visit(child->gameObject(), out);
}

}  // namespace

const render::Font& TestFont() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const render::Font font = [] {
    render::Font f;
    f.Load(render::Renderer::DefaultFontPath(), 64);
    return f;
  }();
  return font;
}

std::vector<LabelBox> ShownLabels(const engine::World& world) {
  std::vector<LabelBox> out;
  world.ForEachObject([&](const engine::GameObject& o) {
    // Visit reaches the children itself; starting at them too would list their labels twice.
    if (!o.transform.parent()) Visit(o, out);
  });
  return out;
}

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  // Strict comparisons let boxes touch: one ending at x 10 and one starting there do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const engine::ScreenRect& r, float width, float height, float slack) {
  // With a slack of 1 on a width of 360, a right edge at 361 still passes and 361.5 fails.
  return r.x >= -slack && r.y >= -slack && r.x + r.width <= width + slack && r.y + r.height <= height + slack;
}

std::string Describe(const LabelBox& l) {
  std::ostringstream s;
  s << '"' << l.text << "\" (" << l.name << ") at " << l.box.x << ", " << l.box.y << " size " << l.box.width
    << " x " << l.box.height << ", lines " << l.lineHeight << " px";
  return s.str();
}

}  // namespace desktop_test
