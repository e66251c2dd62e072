#include "game/looks/CreatureLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Animator.h"
#include "engine/world/World.h"
#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/match/Zorbits.h"
#include "game/screen/Slider_LookAt.h"

namespace {
// How fast the model steps up to its opponent and back, in units a second.
constexpr float kStepSpeed = 3.0f;
// The longest step: a fight is never further apart than this, and a glitch must not fling it away.
constexpr float kLongestStep = 1.5f;

bool Dying(const Zorbits* unit) {
  const engine::Animator* a = unit ? unit->_animator.Get() : nullptr;
  return a && (a->GetBool("die") || a->TriggerCount("die") > 0);
}

// Whether the player has won the match that is over: the enemy's flags are the ones raised.
bool PlayerWon(const FightList& fights, bool& known) {
  known = false;
  for (const Roads& road : fights.roadsList) {
    for (const bool enemyFlag : {true, false}) {
      const engine::GameObject* flag = (enemyFlag ? road.enemyFlag : road.ourFlag).Get();
      const auto* a = flag ? flag->GetComponent<engine::Animator>() : nullptr;
      if (a && a->GetBool("gameOver")) {
        known = true;
        return enemyFlag;
      }
    }
  }
  return false;
}
}  // namespace

void CreatureLook::TakeEnemyLook() {
  enemyLook_ = true;
  for (const auto& part : enemyParts)
    if (engine::GameObject* o = part.Get()) o->SetActive(true);
  for (const Recolour& r : enemyColours)
    if (engine::MeshRenderer* mesh = r.part.Get(); mesh && !mesh->materials.empty())
      mesh->materials[0].color = r.color;
}

float CreatureLook::StepTowardsOpponent(const engine::GameObject& unit, const Zorbits* self,
                                        FightList* fights) const {
  Roads* road = self && fights ? fights->Road(self->zorbitData.roadIndex) : nullptr;
  if (!road || road->fightersAll.size() < 2) return 0;
  const engine::GameObject* a = road->fightersAll[0].Get();
  const engine::GameObject* b = road->fightersAll[1].Get();
  const engine::GameObject* other = a == &unit ? b : b == &unit ? a : nullptr;
  if (!other) return 0;
  float otherReach = reach;
  if (const auto* z = other->GetComponent<Zorbits>())
    if (const engine::Animator* body = z->_animator.Get())
      if (const auto* look = body->GetComponent<CreatureLook>()) otherReach = look->reach;
  engine::Vec3 gap = other->transform.position() - unit.transform.position();
  gap.y = 0;
  return std::clamp((gap.Magnitude() - reach - otherReach) * 0.5f, 0.0f, kLongestStep);
}

void CreatureLook::LateUpdate() {
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  const engine::GameObject& unit = parent->gameObject();
  // Once taken, the enemy's look stays; the side is asked again only where it matters, at the end.
  if (!enemyLook_ && unit.CompareTag("Enemy")) TakeEnemyLook();

  const Zorbits* self = Unit(unit);
  FightList* fights = FightList::Instance();
  const float target = StepTowardsOpponent(unit, self, fights);
  if (!engine::SameBits(step_, target)) {  // equal bits: the step below would give the target's bits
    const float dt = static_cast<float>(engine::Time::deltaTime());
    step_ = step_ < target ? std::min(target, step_ + kStepSpeed * dt)
                           : std::max(target, step_ - kStepSpeed * dt);
  }

  // The match's end: winners hop, losers hang their heads.
  engine::Vec3 offset{0, 0, step_};
  engine::Quat turn{};
  const GameManager* match = GameManager::Instance();
  bool known = false;
  const bool playerWon = match && match->isFinish && fights && PlayerWon(*fights, known);
  if (known && !Dying(self)) {
    const bool enemy = unit.CompareTag("Enemy");
    const double now = engine::Time::time();
    if (finishedAt_ < 0) finishedAt_ = now;
    const float since = static_cast<float>(now - finishedAt_);
    if (playerWon != enemy) {
      offset.y = 0.35f * std::fabs(std::sin(std::numbers::pi_v<float> * 2.2f * since));
    } else {
      const float k = std::min(1.0f, since / 0.6f);
      offset.y = -0.08f * k;
      turn = engine::Quat::AngleAxis(28 * k, {1, 0, 0});
    }
  }

  // What the game set since the last frame stays; only this look's own part is replaced. The same
  // inputs give the same bits, so a creature standing as it stood is not worked out again.
  engine::Transform& model = transform();
  const engine::Vec3 posIn = model.localPosition;
  if (!(placed_.valid && engine::SameBits(posIn, placed_.posIn) &&
        engine::SameBits(applied_, placed_.applied) && engine::SameBits(offset, placed_.offset))) {
    placed_.posIn = posIn;
    placed_.applied = applied_;
    placed_.offset = offset;
    placed_.posOut = posIn - applied_ + offset;
  }
  model.localPosition = placed_.posOut;
  const engine::Quat rotIn = model.localRotation;
  if (!(placed_.valid && engine::SameBits(rotIn, placed_.rotIn) &&
        engine::SameBits(appliedTurn_, placed_.appliedTurn) && engine::SameBits(turn, placed_.turn))) {
    placed_.rotIn = rotIn;
    placed_.appliedTurn = appliedTurn_;
    placed_.turn = turn;
    placed_.rotOut = turn * (appliedTurn_.Inverse() * rotIn);
  }
  model.localRotation = placed_.rotOut;
  placed_.valid = true;
  applied_ = offset;
  appliedTurn_ = turn;

  // The health bar keeps above the model, wherever the step took it, once it shows.
  if (const Slider_LookAt* hover = self ? Hover(*self) : nullptr)
    if (engine::GameObject& holder = hover->gameObject(); holder.activeInHierarchy())
      PlaceBar(*parent, holder.transform, hover->height);
}

const Zorbits* CreatureLook::Unit(const engine::GameObject& unit) {
  // The first live record of the unit stays its first while it lives: records are only ever added
  // after the others.
  const Zorbits* self = self_.Get();
  if (!self || &self->gameObject() != &unit) {
    self = unit.GetComponent<Zorbits>();
    self_ = self;
  }
  return self;
}

const Slider_LookAt* CreatureLook::Hover(const Zorbits& self) {
  // Found again when the unit is given another bar or the hover is gone; a bar stays under the
  // holder it was made under (the holder is what moves).
  const engine::Slider* bar = self.zorbitData.slider.Get();  // the registry's slot only
  if (!bar) return nullptr;
  if (!self.zorbitData.slider.SameTarget(hoverOf_) || !hover_.Get()) {
    hoverOf_ = self.zorbitData.slider;
    const engine::Transform* holder = bar->transform().parent();
    hover_ = holder ? holder->gameObject().GetComponent<Slider_LookAt>() : nullptr;
  }
  return hover_.Get();
}

void CreatureLook::PlaceBar(engine::Transform& unit, engine::Transform& holder, float height) {
  // Equal stamps mean neither the unit nor the holder (nor anything above it) has changed since the
  // bar was last placed from the same step and height: placing it again would write the same bits.
  const std::uint64_t unitStamp = unit.worldStamp();
  if (bar_.valid && bar_.holder == holder.gameObject().id() && bar_.unitStamp == unitStamp &&
      bar_.holderStamp == holder.worldStamp() && engine::SameBits(bar_.step, step_) &&
      engine::SameBits(bar_.height, height))
    return;
  holder.SetPosition(unit.position() + engine::Vec3{0, height, 0} +
                     unit.rotation() * engine::Vec3{0, 0, step_});
  bar_ = {true, holder.gameObject().id(), unitStamp, holder.worldStamp(), step_, height};
}
