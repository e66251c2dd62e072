/*
 * Drives the game's flow through a state machine. Awake initializes the sound, pool and level
 * managers, Start selects the main menu, and each later tick goes to whichever state is current.
 * Ending a level switches state, then reports the result.
 */
#include "framework/core/GameBrain.h"

#include <string>

#include "engine/world/EventSink.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/Required.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/states/LevelFailedState.h"
#include "framework/core/states/LevelSuccessState.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/services/PoolBrain.h"
#include "framework/services/SoundBrain.h"

namespace Vandrel::Core {

namespace {
void Report(engine::ProgressionStatus status) {
  // Reads the number at the moment of the call: with LevelNumber() at 7 the event is named
  // "Level_7".
  std::int32_t number = Required(PrefsBrain::Instance(), "PrefsBrain").LevelNumber();
  engine::Analytics::NewProgressionEvent(status, "Level_" + std::to_string(number));
}
}  // namespace

// The state machine exists before any callback runs: other objects' creation callbacks may
// subscribe to the shared states.
GameBrain::GameBrain() : _stateBrain(std::make_unique<States::StateBrain>()) {}
// A copy gets a state machine of its own, so switching state on one never moves the other.
GameBrain::GameBrain(const GameBrain& other)
    : Singleton<GameBrain>(other), _stateBrain(std::make_unique<States::StateBrain>()) {}
GameBrain::~GameBrain() = default;

void GameBrain::SetState(States::State* newState) {
  _stateBrain->SetState(newState);
}

void GameBrain::Awake() {
  Required(Sounds::SoundBrain::Instance(), "SoundBrain").InitializeBrain();
  Required(Pool::PoolBrain::Instance(), "PoolBrain").InitializeBrain();
  // Comes after sounds and pools, which are therefore initialized before the level manager.
  Required(Level::LevelBrain::Instance(), "LevelBrain").InitializeBrain();
  engine::Social::Initialize();
  engine::Analytics::Initialize();
}

void GameBrain::Start() {
  _stateBrain->SetState(States::MainMenuState::Instance.get());
}

void GameBrain::Update() {
  // Null until a state is set. Each tick reads the pointer afresh, so a later tick follows a
  // switch.
  if (auto* state = _stateBrain->_currentState) state->Execute();
}

void GameBrain::FixedUpdate() {
  if (auto* state = _stateBrain->_currentState) state->FixedExecute();
}

void GameBrain::LateUpdate() {
  if (auto* state = _stateBrain->_currentState) state->LateExecute();
}

void GameBrain::SuccessLevel() {
  _stateBrain->SetState(States::LevelSuccessState::Instance.get());
  // Runs after the switch, so the number reported includes any change the switch made to it.
  Report(engine::ProgressionStatus::Complete);
}

void GameBrain::FailLevel() {
  _stateBrain->SetState(States::LevelFailedState::Instance.get());
  Report(engine::ProgressionStatus::Fail);
}

}  // namespace Vandrel::Core
