#pragma once
// Moves a unit along its road's path every frame, forwards for the player's units and backwards for
// enemies, at the speed its road sensor last gave it; then runs the end-of-match checks.

#include "engine/core/Handle.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "framework/core/level/LevelBrain.h"

class PathFollower : public engine::Component {
 public:
  engine::Handle<engine::BezierPath> path;
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Loop;
  bool isReverse = false;
  float speed = 5;

  // Where the match ends, as shares of the road's length: a unit of the player's at kWinRatio wins
  // it, an enemy at kLoseRatio loses it (kSpawnStopRatio and kBreakThroughRatio stop the spawning).
  static constexpr float kSpawnStopRatio = 0.75f;
  static constexpr float kWinRatio = 0.96f;
  static constexpr float kBreakThroughRatio = 0.11f;
  static constexpr float kLoseRatio = 0.05f;

  void OnPathChanged();
  float DistanceTravelledRatio() const;
  float distance() const { return distanceTravelled; }
  // Whether the unit has taken a step along its road yet.
  bool moved() const { return moved_; }
  // A held enemy waits at its road's far end (while a lesson is on screen); set by the spawner.
  void Hold(bool held) { held_ = held; }

  void Start() override;
  void Update() override;
  void Fields(engine::FieldVisitor& f) override;

 private:
  void CheckEndOfMatch();
  engine::Routine winCondition();
  engine::Routine loseCondition();

  // Places the unit on its path at that distance, unless it already stands where the last placing
  // put it and nothing that placing read has changed since.
  void Place(engine::BezierPath& p, float at);

  bool isInside1 = true;
  float distanceTravelled = 0;
  bool moved_ = false;
  // What the last placing read and wrote: the same inputs give the same bits, so a unit standing
  // still (most of a stalled crowd) costs no path lookup.
  struct Placed {
    bool valid = false;
    std::uint32_t distanceBits = 0;
    engine::EndOfPathInstruction mode{};
    bool reverse = false;
    // Never handed out twice, so they also tell which path and which parent they came from.
    std::uint64_t pathRevision = 0, pathStamp = 0;
    std::uint64_t parentStamp = 0;  // 0: no parent
    engine::Vec3 position{};
    engine::Quat rotation{};
  };
  Placed placed_;
  engine::Handle<Vandrel::Core::Level::LevelBrain> levels_;
  bool held_ = false;
};
