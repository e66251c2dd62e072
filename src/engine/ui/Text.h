#pragma once
// A text label. In a rectangle it is broken into lines that fit the rectangle's width and drawn
// smaller when even so it would not fit (never larger than fontSize). The prefix is drawn before
// the text but is not part of it: a unit sign (the "$" of a money display) that the game's number
// need not carry.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Text final : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 36;
  std::string prefix;

  void Fields(FieldVisitor& f) override {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
    f("prefix", prefix);
  }
};

}  // namespace engine
