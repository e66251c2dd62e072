#pragma once
// An area as upgrade mode shows it: its face turns the deep blue of the UPGRADE button, so that
// the gold upgrade price (and the grey of one the money does not reach) stands out from it, and
// an upgrade bought there answers at once: the face flashes bright blue and pops. Only the drawing changes:
// the clock is stopped in upgrade mode, so the pop runs on real time.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/MeshRenderer.h"
#include "game/board/SetLevelMoney.h"

class UpgradeLook : public engine::Component {
 public:
  engine::Handle<engine::MeshRenderer> face;
  engine::Handle<engine::MeshRenderer> rim;  // the area's edge round the face, blue with it
  engine::Handle<SetLevelMoney> record;
  engine::Color upgradeColour{0.07f, 0.13f, 0.3f, 1};
  engine::Color flashColour{0.25f, 0.5f, 0.95f, 1};
  float popSeconds = 0.45f;
  float popScale = 0.18f;  // how much larger the face grows at the pop's height

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override {
    f("face", face);
    f("rim", rim);
    f("record", record);
    f("upgradeColour", upgradeColour);
    f("flashColour", flashColour);
    f("popSeconds", popSeconds);
    f("popScale", popScale);
  }

  // Seconds of the pop still to run; 0 when none runs.
  float popLeft() const { return pop_; }

 private:
  bool started_ = false;
  engine::Color own_{1, 1, 1, 1};
  engine::Color ownRim_{1, 1, 1, 1};
  engine::Vec3 ownScale_{1, 1, 1};
  std::int32_t level_ = 0;
  float pop_ = 0;
};
