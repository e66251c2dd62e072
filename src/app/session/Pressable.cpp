#include "app/session/Pressable.h"

#include "engine/ui/Button.h"
#include "engine/world/World.h"
#include "game/screen/SpriteButton.h"

namespace headless {

void Pressable::Press() const {
  if (button)
    button->Click();
  else if (sprite)
    sprite->onClick.Invoke();
}

Pressable FindPressable(const engine::World& world, std::string_view name) {
  Pressable found;
  world.ForEachObject([&](engine::GameObject& o) {
    if (found || o.name != name || !o.activeInHierarchy()) return;
    if (auto* b = o.GetComponent<engine::Button>(); b && b->isActiveAndEnabled())
      found.button = b;
    else if (auto* s = o.GetComponent<SpriteButton>(); s && s->isActiveAndEnabled())
      found.sprite = s;
  });
  return found;
}

}  // namespace headless
