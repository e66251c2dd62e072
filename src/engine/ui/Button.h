#pragma once
// A UI button: a click calls its event's listeners.

#include "engine/scene/ClickEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Button final : public Component {
 public:
  Event onClick;
  bool interactable = true;

  // What a tap on the button does; ignored while not interactable or not active and enabled.
  void Click() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
  }

  void Fields(FieldVisitor& f) override;
};

}  // namespace engine
