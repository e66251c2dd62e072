#pragma once
// An area's label lies on the area's face, just where a piece stands: it is not drawn while a piece
// stands there, whatever has shown it (leaving upgrade mode shows every owned area's label, and
// one under an egg cut through it: "LE(egg) 3"). Only the drawing is held back: the label keeps
// its text and its place in the game, for the game and its readers.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class AreaLabelLook : public engine::Component {
 public:
  void LateUpdate() override;
  void Fields(engine::FieldVisitor&) override {}
};
