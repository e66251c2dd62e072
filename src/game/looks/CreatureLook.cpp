#include "game/looks/CreatureLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/match/FightList.h"
#include "game/match/GameManager.h"
#include "game/records/Zorbits.h"
#include "game/screen/Slider_LookAt.h"
#include "platform/Animator.h"
#include "platform/World.h"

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
  const bool enemy = unit.CompareTag("Enemy");
  if (enemy && !enemyLook_) TakeEnemyLook();

  const auto* self = unit.GetComponent<Zorbits>();
  FightList* fights = FightList::Instance();
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const float target = StepTowardsOpponent(unit, self, fights);
  step_ =
      step_ < target ? std::min(target, step_ + kStepSpeed * dt) : std::max(target, step_ - kStepSpeed * dt);

  // The match's end: winners hop, losers hang their heads.
  engine::Vec3 offset{0, 0, step_};
  engine::Quat turn{};
  const GameManager* match = GameManager::Instance();
  bool known = false;
  const bool playerWon = match && match->isFinish && fights && PlayerWon(*fights, known);
  if (known && !Dying(self)) {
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

  // What the game set since the last frame stays; only this look's own part is replaced.
  transform().localPosition = transform().localPosition.get() - applied_ + offset;
  transform().localRotation = turn * (appliedTurn_.Inverse() * transform().localRotation.get());
  // The health bar keeps above the model, wherever the step took it, once it shows.
  if (engine::Slider* bar = self ? self->zorbitData.slider.Get() : nullptr)
    if (engine::Transform* holder = bar->transform().parent())
      if (const auto* hover = holder->gameObject().GetComponent<Slider_LookAt>();
          hover && holder->gameObject().activeInHierarchy())
        holder->SetPosition(parent->position() + engine::Vec3{0, hover->height, 0} +
                            parent->rotation() * engine::Vec3{0, 0, step_});
  applied_ = offset;
  appliedTurn_ = turn;
}
