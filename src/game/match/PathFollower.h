#pragma once
// Moves a unit along its road's path every frame, forwards for the player's units and backwards for
// enemies, at the speed its road sensor last gave it; then runs the end-of-match checks.

#include "framework/core/level/LevelBrain.h"
#include "platform/BezierPath.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

class PathFollower : public engine::Component {
 public:
  engine::Handle<engine::BezierPath> path;
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Loop;
  bool isReverse = false;
  float speed = 5;

  void OnPathChanged();
  float DistanceTravelledRatio() const;
  float distance() const { return distanceTravelled; }
  // Whether the unit has taken a step along its road yet.
  bool moved() const { return moved_; }

  void Start() override;
  void Update() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  void CheckEndOfMatch();
  engine::Routine winCondition();
  engine::Routine loseCondition();

  bool isInside1 = true;
  float distanceTravelled = 0;
  bool moved_ = false;
  engine::Handle<Vandrel::Core::Level::LevelBrain> levels_;
};
