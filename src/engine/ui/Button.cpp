/*
 * Shows a button's click event and interactable flag to a visitor, by name.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Fields(FieldVisitor& f) {
  f("onClick", onClick);
  f("interactable", interactable);
}

}  // namespace engine
