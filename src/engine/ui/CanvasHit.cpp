/*
 * Finds the button under a screen point by walking each outermost enabled canvas depth first, a
 * later hit replacing an earlier one. CanvasButtonAt chooses the canvases and weighs their hits by
 * sorting order, while FindIn searches a single one. The interactable flag is not consulted, so
 * such a button is still returned and it is Button::Click that ignores the press.
 */
#include "engine/ui/CanvasHit.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Walks one canvas in drawing order; what is met later lies on top.
void FindIn(const GameObject& o, Vec2 at, Button*& top) {
  // An inactive object ends the walk for its whole subtree.
  if (!o.activeInHierarchy()) return;
  if (auto* button = o.GetComponent<Button>(); button && button->enabled())
    if (auto* rect = o.GetComponent<RectTransform>()) {
      const ScreenRect r = rect->ScreenRectangle();
      if (at.x >= r.x && at.x <= r.x + r.width && at.y >= r.y && at.y <= r.y + r.height) top = button;
    }
  // Children come after their parent, so a button placed inside another one wins where they
  // overlap.
  for (const Transform* child : o.transform.children()) FindIn(child->gameObject(), at, top);
}

}  // namespace

Button* CanvasButtonAt(const ObjectRegistry& objects, Vec2 at) {
  Button* top = nullptr;
  int topOrder = 0;
  for (const auto& o : objects.objects()) {
    if (!o || !o->alive() || o->isTemplate() || !o->activeInHierarchy()) continue;
    const auto* canvas = o->GetComponent<Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    // A nested canvas is already covered by the walk from its outer one; searching it again would
    // weigh it by its own sortingOrder. One whose outer canvases are all disabled counts as
    // outermost.
    bool nested = false;
    for (const Transform* p = o->transform.parent(); p && !nested; p = p->parent())
      if (auto* outer = p->gameObject().GetComponent<Canvas>(); outer && outer->enabled()) nested = true;
    if (nested) continue;
    // Stays null when this canvas has no button at the point, and then a canvas below keeps its
    // hit, whatever the orders. With hits at orders 5, 3 and 5, in that sequence, the third wins.
    Button* here = nullptr;
    FindIn(*o, at, here);
    // A later canvas of the same order covers an earlier one.
    if (here && (!top || canvas->sortingOrder >= topOrder)) {
      top = here;
      topOrder = canvas->sortingOrder;
    }
  }
  return top;
}

}  // namespace engine
