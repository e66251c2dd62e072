#pragma once
// What a finger can press by name, as a script's click, the fuzzers and the tests press it: the
// first active, enabled button or tap target of that name in the scene.

#include <string_view>

namespace engine {
class World;
class Button;
}  // namespace engine
class SpriteButton;

namespace headless {

struct Pressable {
  engine::Button* button = nullptr;
  SpriteButton* sprite = nullptr;

  explicit operator bool() const { return button || sprite; }
  // Clicks the button or taps the target; whatever the game's handler throws goes to the caller.
  void Press() const;
};

Pressable FindPressable(const engine::World& world, std::string_view name);

}  // namespace headless
