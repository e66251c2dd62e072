/*
 * Shows the panel that fits the current game state and turns button presses into state switches,
 * level loads and payments. Awake subscribes to the level manager and to the shared state
 * Instances, and OnDestroy takes the same subscriptions back. Buttons mostly just switch the
 * state; the panel follows when that state raises its entered event and a handler here calls
 * ChangeUI. The exitAsked_ flag carries the reason for a pause from the button to that handler.
 */
#include "framework/core/ui/UITemplate.h"

#include <stdexcept>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/world/World.h"
#include "framework/core/GameBrain.h"
#include "framework/core/PrefsBrain.h"
#include "framework/core/Required.h"
#include "framework/core/level/LevelBrain.h"
#include "framework/core/settings/GlobalSettingsHolder.h"
#include "framework/core/states/GamePlayState.h"
#include "framework/core/states/LevelFailedState.h"
#include "framework/core/states/LevelSuccessState.h"
#include "framework/core/states/MainMenuState.h"
#include "framework/core/states/PauseState.h"
#include "framework/core/ui/MatchHooks.h"

namespace Vandrel::Core::UI {

using namespace States;

namespace {
GameBrain& Brain() {
  return Required(GameBrain::Instance(), "GameBrain");
}
// The scene is searched on each call and nothing is kept. The interface has no scene name of its
// own, so the error names the object expected to implement it.
IMoneyReceiver& Money() {
  return Required(engine::FindFirstObjectOfType<IMoneyReceiver>(), "GameManager");
}
IMatchPrizeHolder& Prize() {
  return Required(engine::FindFirstObjectOfType<IMatchPrizeHolder>(), "Holder");
}
}  // namespace

// May be null. Code that cannot go on without the manager wraps this in Required; OnDestroy and
// SetLevelTexts test it instead.
Level::LevelBrain* UITemplate::LevelBrain() const {
  return Level::LevelBrain::Instance();
}

void UITemplate::Fields(engine::FieldVisitor& f) {
  f("mainMenuParent", mainMenuParent);
  f("gameplayParent", gameplayParent);
  f("failParent", failParent);
  f("successParent", successParent);
  f("pauseParent", pauseParent);
  f("defaultParent", defaultParent);
  f("levelTexts", levelTexts);
  f("tutorialReferences", tutorialReferences);
  f("exitConfirmParent", exitConfirmParent);
}

void UITemplate::Awake() {
  // The game brain makes the states; without it there is nothing to show panels for. Everything
  // is looked up before anything is subscribed, so a missing one leaves no half-wired template.
  auto& levels = Required(LevelBrain(), "LevelBrain");
  // The Instances exist only once the states have been created, so this has to run after the state
  // machine is built; a null one is reported as a missing GameBrain.
  auto& mainMenu = Required(MainMenuState::Instance.get(), "GameBrain");
  auto& gameplay = Required(GamePlayState::Instance.get(), "GameBrain");
  auto& pause = Required(PauseState::Instance.get(), "GameBrain");
  auto& success = Required(LevelSuccessState::Instance.get(), "GameBrain");
  auto& failed = Required(LevelFailedState::Instance.get(), "GameBrain");
  // Catches the loads that come after this point; the SetLevelTexts call at the end covers a level
  // that is already loaded.
  levels.OnLevelInitialized.Subscribe(this, &UITemplate::SetLevelTexts);
  mainMenu.MainMenu_OnEntered.Subscribe(this, &UITemplate::OnMainMenu);
  gameplay.Gameplay_OnEntered.Subscribe(this, &UITemplate::OnGameplay);
  pause.Pause_OnEntered.Subscribe(this, &UITemplate::OnPause);
  success.LevelSuccess_OnEntered.Subscribe(this, &UITemplate::OnSuccess);
  failed.LevelFailed_OnEntered.Subscribe(this, &UITemplate::OnFail);

  // Without the settings asset no hint is switched on and the rest of the template still works.
  if (Core::UISettings* settings = GlobalSettingsHolder::UISettings()) {
    for (const auto& ref : tutorialReferences) {
      if (ref.tutorialType != settings->TutorialType) continue;
      if (auto* hint = ref.tutorialObject.Get()) hint->SetActive(true);
      // Only the first reference of the chosen type counts, even if its object is missing.
      break;
    }
  }
  // Not recorded in _lastLoadedUI, so the first ChangeUI does not hide this panel.
  if (auto* panel = defaultParent.Get()) panel->SetActive(true);
  SetLevelTexts();
}

// The state Instances are static and can outlive this template, so they must not keep
// subscriptions to it.
void UITemplate::OnDestroy() {
  // The managers may already be gone when the whole scene is torn down.
  if (auto* levels = LevelBrain()) levels->OnLevelInitialized.Unsubscribe(this, &UITemplate::SetLevelTexts);
  if (MainMenuState::Instance)
    MainMenuState::Instance->MainMenu_OnEntered.Unsubscribe(this, &UITemplate::OnMainMenu);
  if (GamePlayState::Instance)
    GamePlayState::Instance->Gameplay_OnEntered.Unsubscribe(this, &UITemplate::OnGameplay);
  if (PauseState::Instance) PauseState::Instance->Pause_OnEntered.Unsubscribe(this, &UITemplate::OnPause);
  if (LevelSuccessState::Instance)
    LevelSuccessState::Instance->LevelSuccess_OnEntered.Unsubscribe(this, &UITemplate::OnSuccess);
  if (LevelFailedState::Instance)
    LevelFailedState::Instance->LevelFailed_OnEntered.Unsubscribe(this, &UITemplate::OnFail);
}

void UITemplate::OnMainMenu() {
  ChangeUI(mainMenuParent.Get());
}
void UITemplate::OnGameplay() {
  ChangeUI(gameplayParent.Get());
}
void UITemplate::OnPause() {
  // Both buttons lead to the same pause state; the flag picks the panel. A template without an
  // exit panel shows the ordinary pause panel.
  ChangeUI(exitAsked_ && exitConfirmParent ? exitConfirmParent.Get() : pauseParent.Get());
}
void UITemplate::OnSuccess() {
  ChangeUI(successParent.Get());
}
void UITemplate::OnFail() {
  ChangeUI(failParent.Get());
}

// The old panel is hidden before the new one is shown, so passing the panel already on screen
// leaves it visible. A null panel hides the last one and shows nothing.
void UITemplate::ChangeUI(engine::GameObject* newUI) {
  if (auto* last = _lastLoadedUI.Get()) last->SetActive(false);
  _lastLoadedUI = newUI;
  if (newUI) newUI->SetActive(true);
}

void UITemplate::SetLevelTexts() {
  // Before the start-up has loaded a level there is no title yet; the load's notification
  // brings it.
  Level::LevelBrain* levels = LevelBrain();
  Level::LevelData* level = levels ? levels->currentLevel.Get() : nullptr;
  if (!level) return;
  std::string title;
  // With levelName "Forest" and stored number 12, Name gives "Level Forest", Bonus gives "Forest"
  // and Id gives "Level 12".
  switch (level->levelNameType) {
    case Enum::Enum_LevelType::Name:
      title = "Level " + level->levelName;
      break;
    case Enum::Enum_LevelType::Bonus:
      title = level->levelName;
      break;
    case Enum::Enum_LevelType::Id:
      title = "Level " + std::to_string(Required(PrefsBrain::Instance(), "PrefsBrain").LevelNumber());
      break;
    // The type is a field filled from the asset, so it can hold a number that matches no
    // enumerator.
    default:
      throw std::out_of_range("[UITemplate] Level type " +
                              std::to_string(static_cast<int>(level->levelNameType)) +
                              " is not a level type. Level : " + level->levelName);
  }
  for (const auto& label : levelTexts)
    if (auto* text = label.Get()) text->text = title;
}

void UITemplate::PauseButton() {
  // Clears an earlier exit request, which would otherwise bring up the exit panel for a plain
  // pause.
  exitAsked_ = false;
  Brain().SetState(PauseState::Instance.get());
}

void UITemplate::ExitButton() {
  GameBrain& brain = Brain();
  // Asking to leave counts only during play; in any other state the press changes nothing, the
  // flag included.
  if (brain.stateBrain()._currentState != GamePlayState::Instance.get()) return;
  // Set before the switch, because OnPause reads it when the pause is entered.
  exitAsked_ = true;
  brain.SetState(PauseState::Instance.get());
}

void UITemplate::ResumeButton() {
  exitAsked_ = false;
  Brain().SetState(GamePlayState::Instance.get());
  // Brings the gameplay panel back at once instead of waiting for the state's entered event; a
  // second call from OnGameplay does no harm.
  ChangeUI(gameplayParent.Get());
}

void UITemplate::StartLevelButton() {
  Required(LevelBrain(), "LevelBrain").StartLevel();
}

void UITemplate::NextLevelButton() {
  // The level index and number and the prize are stored in one step.
  engine::Prefs::Batch nextLevel;
  // A load that throws leaves the method here, before any money is paid or the menu is shown.
  Required(LevelBrain(), "LevelBrain").LoadNextLevel();
  Money().changeMoney(Prize().matchPrize());
  // The new level is loaded but not started, so the player waits in the main menu until
  // StartLevelButton.
  Brain().SetState(MainMenuState::Instance.get());
  Prize().setActiveCanvasFalse(true);
}

// With useUI the level is reloaded unstarted behind the main menu; without it the level is
// reloaded and started straight away.
void UITemplate::RestartButton(bool useUI) {
  exitAsked_ = false;
  if (useUI) {
    // A lost level pays the consolation its panel shows, whichever way the player leaves it.
    const bool lost = Brain().stateBrain()._currentState == LevelFailedState::Instance.get();
    engine::Prefs::Batch leave;
    Brain().SetState(MainMenuState::Instance.get());
    Required(LevelBrain(), "LevelBrain").LoadSameLevel(true, false);
    Prize().setActiveCanvasFalse(true);
    // The lost flag was taken before the switch to the main menu, since the current state no
    // longer tells afterwards. Half the prize is an integer division: 350 pays 175, and 75 pays
    // 37.
    if (lost) Money().changeMoney(Prize().matchPrize() / 2);
  } else {
    // The consolation prize with whatever the new attempt stores as it starts.
    engine::Prefs::Batch retry;
    // The second argument starts the level within the same call, so the game goes to the gameplay
    // state without passing through the menu.
    Required(LevelBrain(), "LevelBrain").LoadSameLevel(true, true);
    Prize().setActiveCanvasFalse(true);
    Money().changeMoney(Prize().matchPrize() / 2);
  }
}

void UITemplate::ToggleAudio(bool) {}

}  // namespace Vandrel::Core::UI
