#pragma once
// The root manager: owns the game state machine, starts the other managers in a fixed order,
// selects the main menu before the first frame and forwards every tick to the current state.

#include <memory>

#include "framework/base/Singleton.h"
#include "framework/core/states/StateBrain.h"

namespace Vandrel::Core {

class GameBrain : public Singleton<GameBrain> {
 public:
  GameBrain();
  GameBrain(const GameBrain& other);
  ~GameBrain() override;

  void SetState(States::State* newState);
  void SuccessLevel();
  void FailLevel();

  States::StateBrain& stateBrain() const { return *_stateBrain; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  std::unique_ptr<States::StateBrain> _stateBrain;
};

}  // namespace Vandrel::Core
