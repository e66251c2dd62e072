/*
 * Holds a label's string, colour and font size, and hands the three to a FieldVisitor under fixed
 * names.
 */
#pragma once
// A text label.

#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

class Text final : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 36;

  void Fields(FieldVisitor& f) override {
    f("text", text);
    f("color", color);
    f("fontSize", fontSize);
  }
};

}  // namespace engine
