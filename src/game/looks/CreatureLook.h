#pragma once
// How a hatched creature shows its side and its part in the match, on top of the motion its
// animator gives it: on the enemy's side it takes its enemy colours and parts; in a fight it steps
// up to meet its opponent face to face, however far apart the fight's rules keep the two units; at
// the match's end the winners hop and the losers slump. It only moves its own model (and its
// unit's health bar along with it): the unit, its sensors and every rule stay where they are.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/MeshRenderer.h"

class FightList;
class Slider_LookAt;
namespace engine {
class Slider;
}
class Zorbits;

class CreatureLook : public engine::Component {
 public:
  struct Recolour {
    engine::Handle<engine::MeshRenderer> part;
    engine::Color color{1, 1, 1, 1};
    void Fields(engine::FieldVisitor& f) {
      f("part", part);
      f("color", color);
    }
  };
  // Shown only on the enemy's side: horns, spikes.
  std::vector<engine::Handle<engine::GameObject>> enemyParts;
  std::vector<Recolour> enemyColours;
  // How far the creature's front is from its middle, in the world: where it touches its opponent.
  float reach = 0.4f;

  void LateUpdate() override;
  void Fields(engine::FieldVisitor& f) override {
    f("enemyParts", enemyParts);
    f("enemyColours", enemyColours);
    f("reach", reach);
  }

  // How far forward the model stands of its unit now (for tests and the health bar).
  float step() const { return step_; }

 private:
  void TakeEnemyLook();
  // How far forward the model should stand: half the gap to its opponent's front, in a fight.
  float StepTowardsOpponent(const engine::GameObject& unit, const Zorbits* self, FightList* fights) const;
  const Zorbits* Unit(const engine::GameObject& unit);
  const Slider_LookAt* Hover(const Zorbits& self);
  void PlaceBar(engine::Transform& unit, engine::Transform& holder, float height);

  bool enemyLook_ = false;
  float step_ = 0;
  engine::Vec3 applied_{};  // what this look added to the model's place, taken off before the next
  engine::Quat appliedTurn_{};
  double finishedAt_ = -1;
  // Found once and kept while they last.
  engine::Handle<const Zorbits> self_;
  engine::Handle<engine::Slider> hoverOf_;  // the bar the hover was found from
  engine::Handle<const Slider_LookAt> hover_;
  // The model's last placing: what it read and what it wrote.
  struct Placed {
    bool valid = false;
    engine::Vec3 posIn{}, applied{}, offset{}, posOut{};
    engine::Quat rotIn{}, appliedTurn{}, turn{}, rotOut{};
  } placed_;
  // The bar's last placing: its holder, the world stamps of the unit and of the holder after the
  // write, and the step and height it was placed from.
  struct BarPlaced {
    bool valid = false;
    std::uint32_t holder = 0;
    std::uint64_t unitStamp = 0, holderStamp = 0;
    float step = 0, height = 0;
  } bar_;
};
