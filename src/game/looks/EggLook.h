#pragma once
// Shows which merge group a piece's egg is in: its band takes the group's colour. Pieces merge only
// within a group, so a player sees at a glance which eggs can go together; the level shows in the
// egg's own colour and its pips.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/MeshRenderer.h"

class EggLook : public engine::Component {
 public:
  engine::Handle<engine::MeshRenderer> band;
  std::vector<engine::Color> groupColours;

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override {
    f("band", band);
    f("groupColours", groupColours);
  }
};
